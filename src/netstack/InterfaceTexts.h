#pragma once

#include "platform/IpHelperRecords.h"

#include <QString>

// Texts of an interface row shared by the pages that list interfaces.
class InterfaceTexts
{
public:
    // The first dwDescrLen bytes of bDescr (never beyond the array, and up
    // to a NUL within them).
    static QString Description(const MIB_IFROW& row);

    // The MIB-II interface type name ("Ethernet (CSMACD)" for 6, "Software
    // Loopback" for 24); empty for 0 and for types above `highestNamed`.
    static QString TypeText(DWORD type, DWORD highestNamed = kHighestType);

    static constexpr DWORD kHighestType = 32;
};
