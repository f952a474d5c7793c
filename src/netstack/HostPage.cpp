#include "netstack/HostPage.h"

#include "netstack/IpHelper.h"
#include "netstack/ParameterRows.h"
#include "netstack/SizeProbe.h"
#include "pages/PageIds.h"
#include "platform/NetApiRecords.h"
#include "platform/PlatformModules.h"
#include "util/ErrorReport.h"
#include "util/PlatformFamily.h"
#include "util/StringTable.h"

#include <array>

namespace {

constexpr std::array<int, 7> kIpConfigurationLabels{62001, 62002, 62003, 62005, 62007, 62008, 62009};
constexpr std::array<int, 10> kServerLabels{62011, 62012, 62014, 62015, 62016,
                                             62017, 62019, 62020, 62021, 62022};
constexpr DWORD kServerInfoLevel = 102;

// Server type bits in the order their texts are listed.
constexpr std::array<std::pair<DWORD, int>, 23> kServerTypes{{
    {0x00000001, 51350}, {0x00000002, 51351}, {0x00000004, 51352}, {0x00000008, 51353},
    {0x00000010, 51354}, {0x00000020, 51355}, {0x00000040, 51356}, {0x00000080, 51357},
    {0x00000100, 51358}, {0x00000200, 51360}, {0x00000400, 51361}, {0x00000800, 51362},
    {0x00001000, 51364}, {0x00002000, 51365}, {0x00004000, 51363}, {0x00008000, 51366},
    {0x00010000, 51367}, {0x00020000, 51368}, {0x00040000, 51369}, {0x00080000, 51370},
    {0x00400000, 51372}, {0x40000000, 51359}, {0x80000000, 51371},
}};

int NodeTypeText(UINT nodeType)
{
    switch (nodeType) {
    case BROADCAST_NODETYPE: return 51530;    // "Broadcast"
    case PEER_TO_PEER_NODETYPE: return 51531; // "Peer to peer"
    case MIXED_NODETYPE: return 51532;        // "Mixed"
    case HYBRID_NODETYPE: return 51533;       // "Hybrid"
    default: return 51534;                    // "Unknown node type"
    }
}

QString AddressText(const IP_ADDR_STRING& entry)
{
    return ParameterRows::TextOf(entry.IpAddress.String, sizeof(entry.IpAddress.String));
}

QString ServerTypeText(DWORD type)
{
    QString text;
    for (const auto& [bit, stringId] : kServerTypes) {
        if (type & bit)
            text += LoadString(stringId) + QLatin1String("; ");
    }
    return text;
}

} // namespace

HostPage::HostPage(const IpHelper& ipHelper, const PlatformModules& modules)
    : InfoPage(kPageHost, Runs::OnceKeepingRows), m_ipHelper(ipHelper), m_modules(modules)
{
}

bool HostPage::BuildPass(RowTree& tree)
{
    if (IsWindows9x())
        BuildIpConfiguration(tree);
    else
        BuildServerInfo(tree);
    return true;
}

void HostPage::BuildIpConfiguration(RowTree& tree)
{
    ParameterRows::EnsureFlatRows(*this, tree, kIpConfigurationLabels);
    SizeProbe read;
    const auto call = [this](void* buffer, ULONG* size) {
        return m_ipHelper.GetNetworkParams(static_cast<FIXED_INFO*>(buffer), size);
    };
    const SizeProbe::Result result = read.Read(call, ERROR_BUFFER_OVERFLOW);
    // Only a refused probe is reported; a failed read leaves the rows quietly.
    if (result == SizeProbe::kProbeRefused)
        ShowErrorMessage(nullptr, int(read.ProbeResult()));
    else if (result == SizeProbe::kRead)
        WriteIpConfiguration(tree, *read.As<FIXED_INFO>());
}

void HostPage::WriteIpConfiguration(RowTree& tree, const FIXED_INFO& info)
{
    const std::vector<RowItem*> rows = ParameterRows::Slots(tree, ROW_ROOT, kIpConfigurationLabels.size());
    tree.SetItemText(rows[0], 1, ParameterRows::TextOf(info.HostName, sizeof(info.HostName)));
    tree.SetItemText(rows[1], 1, ParameterRows::TextOf(info.DomainName, sizeof(info.DomainName)));
    if (info.CurrentDnsServer)
        tree.SetItemText(rows[2], 1, AddressText(*info.CurrentDnsServer));
    else if (info.DnsServerList.IpAddress.String[0] != '\0')
        tree.SetItemText(rows[2], 1, AddressText(info.DnsServerList));
    tree.LoadItemText(rows[3], 1, NodeTypeText(info.NodeType));
    ParameterRows::SetFlag(tree, rows[4], info.EnableRouting != 0);
    ParameterRows::SetFlag(tree, rows[5], info.EnableProxy != 0);
    ParameterRows::SetFlag(tree, rows[6], info.EnableDns != 0);
}

void HostPage::BuildServerInfo(RowTree& tree)
{
    ParameterRows::EnsureFlatRows(*this, tree, kServerLabels);
    const PlatformModule* module = m_modules.LoadModule(NetApiModule::kModuleName);
    const auto getInfo = m_modules.GetProc<NetServerGetInfoFn>(module, "NetServerGetInfo");
    if (!getInfo)
        return; // only the labels show
    const auto freeBuffer = m_modules.GetProc<NetApiBufferFreeFn>(module, "NetApiBufferFree");

    BYTE* buffer = nullptr;
    const NET_API_STATUS status = getInfo(nullptr, kServerInfoLevel, &buffer);
    if (status != NERR_Success)
        ShowErrorMessage(nullptr, int(status));
    else if (buffer)
        WriteServerInfo(tree, *reinterpret_cast<const SERVER_INFO_102*>(buffer));
    if (buffer && freeBuffer)
        freeBuffer(buffer);
}

void HostPage::WriteServerInfo(RowTree& tree, const SERVER_INFO_102& info)
{
    const std::vector<RowItem*> rows = ParameterRows::Slots(tree, ROW_ROOT, kServerLabels.size());
    auto setIfPresent = [&tree](RowItem* row, const char16_t* text) {
        if (text)
            tree.SetItemText(row, 1, QString::fromUtf16(text));
    };
    setIfPresent(rows[0], info.sv102_name);
    tree.SetItemText(rows[1], 1, QStringLiteral("%1.%2").arg(info.sv102_version_major).arg(info.sv102_version_minor));
    tree.SetItemText(rows[2], 1, ServerTypeText(info.sv102_type));
    setIfPresent(rows[3], info.sv102_comment);
    if (info.sv102_disc == SV_NODISC)
        tree.LoadItemText(rows[4], 1, 163); // "Disabled"
    else
        tree.SetItemText(rows[4], 1, QStringLiteral("%1 minutes").arg(quint32(info.sv102_disc)));
    ParameterRows::SetFlag(tree, rows[5], info.sv102_hidden == 0);
    tree.SetItemText(rows[6], 1, QStringLiteral("%1 seconds").arg(info.sv102_announce));
    tree.SetItemText(rows[7], 1, QStringLiteral("%1 ms").arg(info.sv102_anndelta));
    tree.SetItemText(rows[8], 1, QString::number(qint32(info.sv102_users)));
    setIfPresent(rows[9], info.sv102_userpath);
}
