#include "platform/MountInfo.h"

#include <QIODevice>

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

std::optional<MountEntry> MountInfo::ParseLine(const QByteArray& line)
{
    // "36 35 98:0 /root /mnt/point rw,noatime [optional fields] - fstype source super-options"
    constexpr qsizetype kMountPoint = 4;
    constexpr qsizetype kMountOptions = 5;
    const QList<QByteArray> fields = line.split(' ');
    const qsizetype separator = fields.indexOf(QByteArray("-"), kMountOptions + 1);
    bool idOk = false;
    const int mountId = fields[0].toInt(&idOk);
    if (separator < 0 || separator + 2 >= fields.size() || !idOk)
        return std::nullopt;
    return MountEntry{Unescape(fields[kMountPoint]), Unescape(fields[kMountOptions]), Unescape(fields[separator + 1]),
                      Unescape(fields[separator + 2]),
                      separator + 3 < fields.size() ? Unescape(fields[separator + 3]) : QByteArray(), mountId};
}

QList<MountEntry> MountInfo::Parse(const QByteArray& text)
{
    QList<MountEntry> entries;
    for (const QByteArray& line : text.split('\n')) {
        if (std::optional<MountEntry> entry = ParseLine(line))
            entries.append(std::move(*entry));
    }
    return entries;
}

bool MountInfo::Read(QIODevice& device, const std::function<void(MountEntry&&)>& each)
{
    constexpr qint64 kChunkBytes = 64 * 1024;
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    QByteArray line;
    qint64 total = 0;
    const auto handOn = [&each, &line] {
        if (std::optional<MountEntry> entry = ParseLine(line))
            each(std::move(*entry));
        line.clear();
    };
    for (;;) {
        const qint64 read = device.read(chunk.data(), kChunkBytes);
        if (read < 0)
            return false;
        if (read == 0)
            break;
        total += read;
        if (total > kMostBytes)
            return false;
        const QByteArrayView text(chunk.constData(), read);
        qsizetype from = 0;
        for (qsizetype end = text.indexOf('\n'); end >= 0; end = text.indexOf('\n', from)) {
            line.append(text.sliced(from, end - from));
            handOn();
            from = end + 1;
        }
        line.append(text.sliced(from));
    }
    if (!line.isEmpty())
        handOn();
    return true;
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
