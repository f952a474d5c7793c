#include "tools/ScanRange.h"

#include "tools/Ipv6Literal.h"

#include <cstring>

namespace {

constexpr int kV6RangeBits = 16;

// `zone`: the interface a link-local address without a zone is taken on.
std::optional<ScanAddress> Read(const QVariant& value, unsigned zone, int& errorId)
{
    errorId = 0;
    if (value.typeId() != QMetaType::QString)
        return ScanAddress::V4(value.toUInt());
    const QString text = value.toString();
    const std::optional<ScanAddress> address = ScanAddress::Parse(text, &errorId);
    if (address || errorId != Ipv6Literal::kZoneMissing || !zone)
        return address;
    return ScanAddress::Parse(text + u'%' + QString::number(zone), &errorId);
}

} // namespace

std::optional<ScanRange> ScanRange::Make(const QVariant& first, const QVariant& last, int& errorId)
{
    const std::optional<ScanAddress> from = Read(first, 0, errorId);
    if (!from)
        return std::nullopt;
    std::optional<ScanAddress> to = Read(last, from->Scope(), errorId);
    if (!to)
        return std::nullopt;
    if (!from->IsV6() && !to->IsV6() && to->V4HostOrder() == 0)
        to = ScanAddress::V4(from->V4HostOrder() & 0xFF);
    if (from->GetFamily() != to->GetFamily()) {
        errorId = kMixedFamilies;
        return std::nullopt;
    }
    if (from->IsV6()) {
        // Compared as bytes: the first 14 carry everything above the last 16 bits.
        constexpr size_t kPrefixBytes = 16 - kV6RangeBits / 8;
        if (std::memcmp(from->Bytes().data(), to->Bytes().data(), kPrefixBytes) != 0) {
            errorId = kRangeTooLarge;
            return std::nullopt;
        }
    }
    if (from->Scope() != to->Scope()) {
        errorId = kZonesDiffer;
        return std::nullopt;
    }
    const quint32 low = from->LowBits();
    const quint32 high = to->LowBits();
    return ScanRange(*from, high < low ? 0 : quint64(high) - low + 1);
}
