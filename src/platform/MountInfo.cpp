#include "platform/MountInfo.h"

namespace {

bool IsOctal(char c)
{
    return c >= '0' && c <= '7';
}

} // namespace

QByteArray MountInfo::Unescape(const QByteArray& field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2])
            && IsOctal(field[i + 3])) {
            bytes.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            i += 3;
        } else {
            bytes.append(field[i]);
        }
    }
    return bytes;
}

QList<MountEntry> MountInfo::Parse(const QByteArray& text)
{
    // "36 35 98:0 /root /mnt/point rw,noatime [optional fields] - fstype source super-options"
    constexpr qsizetype kMountPoint = 4;
    constexpr qsizetype kMountOptions = 5;
    QList<MountEntry> entries;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf(QByteArray("-"), kMountOptions + 1);
        bool idOk = false;
        const int mountId = fields[0].toInt(&idOk);
        if (separator < 0 || separator + 2 >= fields.size() || !idOk)
            continue;
        entries.append({Unescape(fields[kMountPoint]), Unescape(fields[kMountOptions]),
                        Unescape(fields[separator + 1]), Unescape(fields[separator + 2]),
                        separator + 3 < fields.size() ? Unescape(fields[separator + 3]) : QByteArray(), mountId});
    }
    return entries;
}

QByteArray MountInfo::Option(const QByteArray& options, const QByteArray& key)
{
    const QByteArray prefix = key + '=';
    for (const QByteArray& option : options.split(',')) {
        if (option.startsWith(prefix))
            return option.mid(prefix.size());
    }
    return {};
}

bool MountInfo::HasFlag(const QByteArray& options, const QByteArray& flag)
{
    return options.split(',').contains(flag);
}
