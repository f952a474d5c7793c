#include "tools/PortList.h"

#include "core/Profile.h"

#include <QtEndian>

namespace {

const QString kPortsNumber = QStringLiteral("PortsNumber");
const QString kPortsInfo = QStringLiteral("PortsInfo");
const QString kPortIsScan = QStringLiteral("PortIsScan");
constexpr int kNeverStored = -1;
constexpr qsizetype kFlagSize = 4;

PortList::Item TcpPort(quint16 port, const char* description)
{
    return {{port, PortEntry::kTcp, QString::fromLatin1(description)}, true};
}

} // namespace

QList<PortList::Item> PortList::Defaults()
{
    return {TcpPort(21, "FTP"), TcpPort(23, "TELNET"), TcpPort(25, "SMTP"), TcpPort(80, "HTTP"),
            TcpPort(110, "POP3")};
}

int PortList::Count() const
{
    std::lock_guard guard(m_lock);
    return int(m_items.size());
}

std::optional<PortEntry> PortList::Entry(int index) const
{
    std::lock_guard guard(m_lock);
    if (index < 0 || index >= m_items.size())
        return std::nullopt;
    return m_items[index].entry;
}

std::optional<bool> PortList::IsScanned(int index) const
{
    std::lock_guard guard(m_lock);
    if (index < 0 || index >= m_items.size())
        return std::nullopt;
    return m_items[index].scan;
}

QList<PortList::Item> PortList::Items() const
{
    std::lock_guard guard(m_lock);
    return m_items;
}

void PortList::SetItems(QList<Item> items)
{
    std::lock_guard guard(m_lock);
    m_items = std::move(items);
}

void PortList::Load(const QString& section)
{
    const int count = Profile::GetInt(section, kPortsNumber, kNeverStored);
    QList<Item> items;
    if (count == kNeverStored) {
        items = Defaults();
    } else if (count > 0) {
        const QByteArray info = Profile::GetBinary(section, kPortsInfo);
        const QByteArray flags = Profile::GetBinary(section, kPortIsScan);
        if (info.size() == qint64(count) * PortEntry::kRecordSize && flags.size() == qint64(count) * kFlagSize) {
            items.reserve(count);
            for (int i = 0; i < count; ++i) {
                const qint32 flag = qFromLittleEndian<qint32>(flags.constData() + i * kFlagSize);
                items.append({PortEntry::FromRecord(info.constData() + i * PortEntry::kRecordSize), flag == 1});
            }
        } else {
            items = Defaults();
        }
    }
    SetItems(std::move(items));
}

void PortList::Save(const QString& section) const
{
    std::lock_guard guard(m_lock);
    QByteArray info, flags;
    info.reserve(m_items.size() * PortEntry::kRecordSize);
    flags.reserve(m_items.size() * kFlagSize);
    for (const Item& item : m_items) {
        info += item.entry.ToRecord();
        char flag[kFlagSize];
        qToLittleEndian(qint32(item.scan ? 1 : 0), flag);
        flags.append(flag, kFlagSize);
    }
    Profile::WriteInt(section, kPortsNumber, int(m_items.size()));
    Profile::WriteBinary(section, kPortsInfo, info);
    Profile::WriteBinary(section, kPortIsScan, flags);
}
