#include "platform/SambaConfigurationStamp.h"

#include "platform/SystemPaths.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

// An include of an include of ... : the server stops far earlier.
constexpr int kMostFiles = 64;
const QString kDefaultStateDirectory = QStringLiteral("/var/lib/samba");

// The registry database's header: magic text, version, then three fields
// before the sequence number.
constexpr char kTdbMagic[] = "TDB file\n";
constexpr std::uint32_t kTdbVersion = 0x26011967;
constexpr int kTdbVersionOffset = 32;
constexpr int kTdbSequenceOffset = 48;

std::int64_t Nanoseconds(const timespec& time)
{
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

std::int64_t NowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

QString Normalised(const QString& name)
{
    QString key = name.toLower();
    key.remove(u' ');
    key.remove(u'_');
    return key;
}

// What the configuration names beside its shares: files it reads on, and
// where the registry lives.
struct Pointers
{
    QStringList files;
    QString stateDirectory;
    bool clientDependent = false;
};

void ScanConfiguration(const QByteArray& text, Pointers& pointers)
{
    bool inGlobal = true; // parameters before any section are global
    for (const QByteArray& rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(u'[')) {
            inGlobal = line.compare(QLatin1String("[global]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0 || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        const QString key = Normalised(line.left(equals));
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("include") || key == QLatin1String("configfile")) {
            if (value.compare(QLatin1String("registry"), Qt::CaseInsensitive) == 0)
                continue;
            if (value.contains(u'%'))
                pointers.clientDependent = true;
            else
                pointers.files.append(value);
        } else if (inGlobal && key == QLatin1String("statedirectory")) {
            pointers.stateDirectory = value;
        }
    }
}

std::optional<std::uint32_t> RegistrySequence(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(kTdbSequenceOffset + 4);
    std::uint32_t version = 0;
    std::uint32_t sequence = 0;
    if (head.size() < kTdbSequenceOffset + 4 || !head.startsWith(kTdbMagic))
        return std::nullopt;
    std::memcpy(&version, head.constData() + kTdbVersionOffset, sizeof version);
    std::memcpy(&sequence, head.constData() + kTdbSequenceOffset, sizeof sequence);
    // A database of the other byte order: its counter is read as it is.
    if (version != kTdbVersion && version != __builtin_bswap32(kTdbVersion))
        return std::nullopt;
    return sequence;
}

} // namespace

bool SambaConfigurationStamp::AddFile(const QString& path, std::chrono::milliseconds settle)
{
    File file;
    file.path = path;
    struct stat status{};
    if (::stat(QFile::encodeName(SystemPaths::Path(path)).constData(), &status) == 0) {
        file.exists = true;
        file.inode = status.st_ino;
        file.size = status.st_size;
        file.modifiedNs = Nanoseconds(status.st_mtim);
        file.changedNs = Nanoseconds(status.st_ctim);
    }
    m_files.push_back(file);
    const std::int64_t settleNs = std::chrono::nanoseconds(settle).count();
    return !file.exists || NowNs() - std::max(file.modifiedNs, file.changedNs) >= settleNs;
}

std::optional<SambaConfigurationStamp> SambaConfigurationStamp::Take(const QString& configurationFile,
                                                                     std::chrono::milliseconds settle)
{
    SambaConfigurationStamp stamp;
    Pointers pointers;
    QStringList pending{configurationFile};
    // Each file is stamped before it is read: a change after that shows in
    // the next stamp.
    while (!pending.isEmpty()) {
        const QString path = pending.takeFirst();
        if (std::any_of(stamp.m_files.begin(), stamp.m_files.end(), [&path](const File& f) { return f.path == path; }))
            continue;
        if (stamp.m_files.size() >= size_t(kMostFiles) || !stamp.AddFile(path, settle))
            return std::nullopt;
        Pointers found;
        ScanConfiguration(SystemPaths::Read(path), found);
        if (found.clientDependent)
            return std::nullopt;
        pending.append(found.files);
        if (!found.stateDirectory.isEmpty())
            pointers.stateDirectory = found.stateDirectory;
    }
    const QString registry = (pointers.stateDirectory.isEmpty() ? kDefaultStateDirectory : pointers.stateDirectory)
        + QStringLiteral("/registry.tdb");
    if (!stamp.AddFile(registry, settle))
        return std::nullopt;
    stamp.m_registrySequence = RegistrySequence(SystemPaths::Path(registry));
    return stamp;
}
