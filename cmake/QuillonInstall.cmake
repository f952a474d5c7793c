# Installation in the standard places, and the Debian package.
include(GNUInstallDirs)

# The program finds the installed helper from its own folder, so that a
# tree installed under another prefix still finds it.
file(RELATIVE_PATH helper_from_bindir ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/quillon-helper)
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/platform/PrivilegedHelper.cpp
    DIRECTORY ${PROJECT_SOURCE_DIR}/src
    PROPERTIES COMPILE_DEFINITIONS QUILLON_HELPER_FROM_BINDIR="${helper_from_bindir}")

install(TARGETS quillon quillon-snapshot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS quillon-helper RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR})
# The help command looks in ../share/quillon from the program's folder.
install(FILES ${PROJECT_BINARY_DIR}/app/quillon.qhc ${PROJECT_BINARY_DIR}/app/quillon.qch
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quillon)

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)
configure_file(${packaging}/org.orvane.Quillon.metainfo.xml.in ${generated}/org.orvane.Quillon.metainfo.xml @ONLY)
configure_file(${packaging}/quillon.1.in ${generated}/quillon.1 @ONLY)
configure_file(${packaging}/quillon-snapshot.1.in ${generated}/quillon-snapshot.1 @ONLY)
install(FILES ${packaging}/org.orvane.Quillon.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${generated}/org.orvane.Quillon.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# pkexec matches the helper by its absolute path, which is known only when
# installing (cmake --install --prefix, cpack): the policy is written then.
if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBEXECDIR})
    set(helper_path ${CMAKE_INSTALL_LIBEXECDIR}/quillon-helper)
else()
    set(helper_path "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/quillon-helper")
endif()
install(CODE "set(QUILLON_HELPER_PATH \"${helper_path}\")
configure_file(\"${packaging}/org.orvane.quillon.policy.in\" \"${generated}/org.orvane.quillon.policy\" @ONLY)")
install(FILES ${generated}/org.orvane.quillon.policy DESTINATION ${CMAKE_INSTALL_DATADIR}/polkit-1/actions)
install(FILES ${generated}/quillon.1 ${generated}/quillon-snapshot.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The icon: scalable, and rendered at the sizes menus and docks ask for.
set(icon ${PROJECT_SOURCE_DIR}/resources/icons/quillon.svg)
set(icon_sizes 16 22 24 32 48 64 128 256)
add_executable(quillon_icon_render ${packaging}/IconRender.cpp)
target_link_libraries(quillon_icon_render PRIVATE quillon_options Qt6::Gui Qt6::Svg)
set(icon_pngs)
foreach(size ${icon_sizes})
    list(APPEND icon_pngs ${generated}/icons/${size}x${size}/apps/quillon.png)
endforeach()
add_custom_command(OUTPUT ${icon_pngs}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:quillon_icon_render> ${icon} ${generated}/icons ${icon_sizes}
    DEPENDS quillon_icon_render ${icon}
    COMMENT "Rendering the icon"
    VERBATIM)
add_custom_target(quillon_icons ALL DEPENDS ${icon_pngs})
install(DIRECTORY ${generated}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# cpack -G DEB: dpkg-shlibdeps finds the libraries' packages; the rest are
# the Qt plugins the program loads (help database, SVG icons) and programs
# the pages and tools start or read. pkexec runs the helper; without it the
# program says which right is missing, so it is recommended, not required.
# The Samba tools serve the LAN pages of a machine with an SMB server (the
# server itself is the administrator's choice); sshfs mounts are one kind of
# network mount the mounts page lists.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VENDOR Orvane)
set(CPACK_PACKAGE_CONTACT "Quillon developers <quillon@orvane.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "network utility for the TCP/IP stack and the local network")
set(CPACK_PACKAGE_DESCRIPTION "Quillon shows the state of the computer's TCP/IP stack: configuration,
interfaces, statistics, the address, route and ARP tables, TCP connections
and UDP listeners; a TCP connection can be disconnected. It shows the local
SMB server's shares, sessions and open files and this computer's network
mounts, and runs ping, trace route and a port scanner, by hand or at set
times. quillon-snapshot writes one page's table from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6svg6, iputils-ping, netbase")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec, samba-common-bin, smbclient")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "samba, sshfs")
set(CPACK_QUILLON_PACKAGING_DIR ${packaging})
set(CPACK_PRE_BUILD_SCRIPTS ${packaging}/DebianPackageFiles.cmake)
include(CPack)
