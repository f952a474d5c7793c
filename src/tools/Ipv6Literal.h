#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

// An IPv6 address as a user types it for a tool. The addresses that mean
// something on one link only (link-local, link- and node-local multicast)
// need "%" and a zone, one of this computer's interfaces by name or index;
// no other address takes a zone.
struct Ipv6Literal
{
    static constexpr int kInvalidAddress = 51550; // "Invalid ip address."
    static constexpr int kZoneNotLinkLocal = 330;
    static constexpr int kNoSuchZone = 331;
    static constexpr int kZoneMissing = 332;
    // The longest text: an address with a dotted tail, "%" and an interface name.
    static constexpr int kMaxLength = 45 + 1 + 15;

    std::array<quint8, 16> bytes{};
    unsigned scope = 0; // the zone's interface index; 0 without a zone

    // Nothing, with `errorId` one of the above, for a text that is no IPv6
    // address or misuses a zone.
    static std::optional<Ipv6Literal> Parse(const QString& text, int& errorId);
    // The form alone, as far as it can be typed: an address, perhaps with
    // "%" and a zone of interface-name characters. What the zone names is
    // not looked at.
    static bool IsWellFormed(const QString& text);
    // A zone as the system could name an interface: 1 to 15 printable
    // characters, no '/', ':', '%' or space.
    static bool IsZoneText(QStringView zone);
};
