#pragma once

#include <QString>
#include <QStringList>

// Where the manual is.
class HelpFile
{
public:
    static constexpr const char* kCollectionName = "quillon.qhc";

    // The executable's path with every ".exe" replaced by ".chm"
    // (case-sensitive: "TOOL.EXE" stays as it is).
    static QString FromExecutablePath(const QString& exePath);

    // The help collection for an executable: for a name with ".exe", the rule
    // above; otherwise the first existing quillon.qhc beside the executable,
    // in <exe dir>/../share/quillon, or in `dataDirs` (each + "/quillon").
    // With none found, the path beside the executable, so that opening it
    // fails visibly.
    static QString Locate(const QString& exePath, const QStringList& dataDirs);

    // Locate for the running program and the system's data folders.
    static QString Path();
};
