#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The program's settings store: ~/.config/Orvane/Quillon.conf. A section is
// a group path and may be written with backslashes ("Settings\\Ping" is group
// "Settings/Ping"); value names are kept as they are. Integers are stored as
// 32-bit values: GetInt and GetUInt read the same bits, so an address written
// with WriteUInt reads back unchanged. A value that is missing or not of the
// asked type gives the default. Safe to call from any thread.
//
// The file is read once and kept parsed; writes go to the file at once. The
// first write that cannot reach the file is reported to the user (path and
// reason) through the error report; later ones only return false.
class Profile
{
public:
    static constexpr const char* kOrganization = "Orvane";
    static constexpr const char* kApplication = "Quillon";

    static int GetInt(const QString& section, const QString& name, int def);
    static quint32 GetUInt(const QString& section, const QString& name, quint32 def);
    static QString GetString(const QString& section, const QString& name, const QString& def = QString());
    // Empty when missing or not a byte block.
    static QByteArray GetBinary(const QString& section, const QString& name);

    // Each returns false when the store could not be written.
    static bool WriteInt(const QString& section, const QString& name, int value);
    static bool WriteUInt(const QString& section, const QString& name, quint32 value);
    static bool WriteString(const QString& section, const QString& name, const QString& value);
    static bool WriteBinary(const QString& section, const QString& name, const QByteArray& value);

    // Forgets the parsed file and the reported failure, as at start-up: the
    // next call reads the file again. For a file changed behind the program's
    // back (tests do).
    static void Reopen();
};
