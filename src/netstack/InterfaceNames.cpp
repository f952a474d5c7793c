#include "netstack/InterfaceNames.h"

#include <algorithm>
#include <cstring>

std::optional<QString> InterfaceNames::Find(DWORD index) const
{
    for (const MIB_IFROW& row : m_interfaces) {
        if (row.dwIndex != index)
            continue;
        const auto* descr = reinterpret_cast<const char*>(row.bDescr);
        const DWORD length = std::min<DWORD>(row.dwDescrLen, MAXLEN_IFDESCR);
        // A length that counts the terminating zero must not put it in the cell.
        const void* zero = std::memchr(descr, 0, length);
        const auto shown = zero ? static_cast<const char*>(zero) - descr : qsizetype(length);
        return QString::fromUtf8(descr, shown);
    }
    return std::nullopt;
}
