#include "netstack/InterfaceTexts.h"

#include "netstack/ParameterRows.h"
#include "util/StringTable.h"

#include <algorithm>

namespace {
constexpr int kTypeStringBase = 51410;
}

QString InterfaceTexts::Description(const MIB_IFROW& row)
{
    const std::size_t length = std::min<std::size_t>(row.dwDescrLen, sizeof(row.bDescr));
    return ParameterRows::TextOf(reinterpret_cast<const char*>(row.bDescr), length);
}

QString InterfaceTexts::TypeText(DWORD type, DWORD highestNamed)
{
    if (type == 0 || type > std::min(highestNamed, kHighestType))
        return {};
    return LoadString(kTypeStringBase + static_cast<int>(type));
}
