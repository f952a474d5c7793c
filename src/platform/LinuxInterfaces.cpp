#include "platform/LinuxInterfaces.h"

#include "platform/DeviceText.h"
#include "platform/KernelTables.h"
#include "platform/LinkStateHistory.h"
#include "platform/MibMapping.h"
#include "platform/SystemPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

QString SysfsPath(const LinkRecord& link, const char* leaf)
{
    return QStringLiteral("/sys/class/net/%1/%2").arg(QString::fromUtf8(link.name), QLatin1String(leaf));
}

long long SpeedMbps(const LinkRecord& link)
{
    // Reading fails (EINVAL) while a link is down; that is "unknown".
    bool ok = false;
    const QByteArray text = SystemPaths::Read(SysfsPath(link, "speed"), &ok).trimmed();
    const long long value = ok ? text.toLongLong(&ok) : 0;
    return ok ? value : 0;
}

// What a device's files say that only changes with the device: whether it
// is wireless, for as long as it keeps its index and name, and its model,
// for as long as udev's file for it is not rewritten. Opening their files
// for every interface on every pass bought nothing.
class DeviceFacts
{
public:
    bool Wireless(const LinkRecord& link)
    {
        const QString path = SystemPaths::Path(SysfsPath(link, "wireless"));
        const QString key = path + QLatin1Char('#') + QString::number(link.index);
        std::lock_guard lock(m_mutex);
        const auto found = m_wireless.constFind(key);
        if (found != m_wireless.cend())
            return *found;
        const bool wireless = QFileInfo::exists(path);
        Bound(m_wireless);
        m_wireless.insert(key, wireless);
        return wireless;
    }

    QByteArray Description(const LinkRecord& link)
    {
        // udev keeps the model it looked up for each network device.
        const QString path = QStringLiteral("/run/udev/data/n%1").arg(link.index);
        const QString key = SystemPaths::Path(path) + QLatin1Char('/') + QString::fromUtf8(link.name);
        const Stamp stamp = StampOf(SystemPaths::Path(path));
        std::lock_guard lock(m_mutex);
        const auto found = m_descriptions.constFind(key);
        if (found != m_descriptions.cend() && found->stamp == stamp)
            return found->description;
        const QByteArray description = ReadDescription(link, SystemPaths::Read(path));
        Bound(m_descriptions);
        m_descriptions.insert(key, Entry{stamp, description});
        return description;
    }

private:
    // The file's identity and last change; all zero while it is missing.
    struct Stamp
    {
        ino_t inode = 0;
        off_t size = 0;
        long long changedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry
    {
        Stamp stamp;
        QByteArray description;
    };

    // Devices come and go (containers make new ones all day): forget them
    // all now and then rather than keep every one ever seen.
    template <typename Hash>
    static void Bound(Hash& hash)
    {
        if (hash.size() >= kMostDevices)
            hash.clear();
    }

    static Stamp StampOf(const QString& path)
    {
        struct stat info{};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return {};
        return {info.st_ino, info.st_size, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
    }

    static QByteArray ReadDescription(const LinkRecord& link, const QByteArray& data)
    {
        QByteArray model;
        for (const QByteArray& line : data.split('\n')) {
            if (line.startsWith("E:ID_MODEL_FROM_DATABASE="))
                model = line.mid(25);
            else if (model.isEmpty() && line.startsWith("E:ID_MODEL="))
                model = line.mid(11);
        }
        return DeviceText::Escaped(model.isEmpty() ? link.name : link.name + " (" + model + ')');
    }

    static constexpr qsizetype kMostDevices = LinkStateHistory::kMostLinks;
    std::mutex m_mutex;
    QHash<QString, bool> m_wireless;
    QHash<QString, Entry> m_descriptions;
};

DeviceFacts& Facts()
{
    static DeviceFacts facts;
    return facts;
}

} // namespace

QByteArray LinuxInterfaces::Description(const LinkRecord& link)
{
    return Facts().Description(link);
}

MIB_IFROW LinuxInterfaces::Row(const LinkRecord& link)
{
    MIB_IFROW row{};
    const QString name = QString::fromUtf8(DeviceText::Escaped(link.name));
    const int nameLength = std::min<int>(int(name.size()), MAX_INTERFACE_NAME_LEN - 1);
    std::memcpy(row.wszName, name.utf16(), size_t(nameLength) * sizeof(char16_t));

    row.dwIndex = DWORD(link.index);
    const bool wireless = Facts().Wireless(link);
    row.dwType = MibMapping::InterfaceType(link.hardwareType, link.kind, wireless);
    row.dwMtu = link.mtu;
    row.dwSpeed = MibMapping::Speed(SpeedMbps(link));
    row.dwPhysAddrLen = DWORD(std::min<qsizetype>(link.hardwareAddress.size(), MAXLEN_PHYSADDR));
    std::memcpy(row.bPhysAddr, link.hardwareAddress.constData(), row.dwPhysAddrLen);
    row.dwAdminStatus = MibMapping::AdminStatus(link.flags);
    row.dwOperStatus = MibMapping::OperStatus(link.operState, link.flags);
    row.dwLastChange = LinkStateHistory::Instance().LastChange(link.index, row.dwOperStatus);

    // Low 32 bits of the 64-bit counters: they wrap as MIB-II counters do.
    const std::uint64_t multicast = std::min(link.multicast, link.rxPackets);
    row.dwInOctets = DWORD(link.rxBytes);
    row.dwInUcastPkts = DWORD(link.rxPackets - multicast);
    row.dwInNUcastPkts = DWORD(multicast);
    row.dwInDiscards = DWORD(link.rxDropped);
    row.dwInErrors = DWORD(link.rxErrors);
    row.dwInUnknownProtos = DWORD(link.rxNoHandler);
    row.dwOutOctets = DWORD(link.txBytes);
    // The kernel does not count sent multicast apart.
    row.dwOutUcastPkts = DWORD(link.txPackets);
    row.dwOutNUcastPkts = 0;
    row.dwOutDiscards = DWORD(link.txDropped);
    row.dwOutErrors = DWORD(link.txErrors);
    row.dwOutQLen = 0; // the current queue length is not kept per device

    const QByteArray description = Description(link);
    const QByteArrayView fit = DeviceText::Prefix(description, MAXLEN_IFDESCR - 1);
    row.dwDescrLen = DWORD(fit.size());
    std::memcpy(row.bDescr, fit.data(), row.dwDescrLen);
    return row;
}

MIB_IF_ROW2 LinuxInterfaces::Row2(const LinkRecord& link)
{
    MIB_IF_ROW2 row{};
    row.InterfaceIndex = NET_IFINDEX(link.index);
    row.InOctets = link.rxBytes;
    row.OutOctets = link.txBytes;
    return row;
}

int LinuxInterfaces::Read(std::vector<MIB_IFROW>& rows)
{
    std::vector<LinkRecord> links;
    if (const int error = KernelTables::Links(links))
        return error;
    rows.clear();
    rows.reserve(links.size());
    for (const LinkRecord& link : links)
        rows.push_back(Row(link));
    return 0;
}
