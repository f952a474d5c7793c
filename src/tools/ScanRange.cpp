#include "tools/ScanRange.h"

#include <cstring>

namespace {

constexpr int kV6RangeBits = 16;

std::optional<ScanAddress> Read(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return ScanAddress::Parse(value.toString());
    return ScanAddress::V4(value.toUInt());
}

} // namespace

std::optional<ScanRange> ScanRange::Make(const QVariant& first, const QVariant& last, int& errorId)
{
    errorId = 0;
    const std::optional<ScanAddress> from = Read(first);
    std::optional<ScanAddress> to = Read(last);
    if (from && to && !from->IsV6() && !to->IsV6() && to->V4HostOrder() == 0)
        to = ScanAddress::V4(from->V4HostOrder() & 0xFF);
    if (!from || !to) {
        errorId = kInvalidAddress;
        return std::nullopt;
    }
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
    const quint32 low = from->LowBits();
    const quint32 high = to->LowBits();
    return ScanRange(*from, high < low ? 0 : quint64(high) - low + 1);
}
