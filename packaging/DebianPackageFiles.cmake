# Run by cpack on the staged tree before it is packed: Debian wants the
# package's own changelog and copyright, and manual pages compressed.
set(staged ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${staged}/share/doc/quillon)
file(MAKE_DIRECTORY ${doc})
file(COPY_FILE ${CPACK_QUILLON_PACKAGING_DIR}/copyright ${doc}/copyright)
file(COPY_FILE ${CPACK_QUILLON_PACKAGING_DIR}/changelog.Debian ${doc}/changelog)
file(GLOB pages ${staged}/share/man/man1/*.1)
foreach(file ${doc}/changelog ${pages})
    execute_process(COMMAND gzip -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
