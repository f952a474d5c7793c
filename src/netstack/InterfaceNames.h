#pragma once

#include "netstack/TableRows.h"

#include <QString>

#include <optional>

// The interface names of the table pages: the description of the first
// interface whose index matches an entry's.
class InterfaceNames
{
public:
    explicit InterfaceNames(const TableRows<MIB_IFTABLE>& interfaces) : m_interfaces(interfaces) {}

    // Nothing when no interface has this index: the caller leaves its cell.
    std::optional<QString> Find(DWORD index) const;

private:
    const TableRows<MIB_IFTABLE>& m_interfaces;
};
