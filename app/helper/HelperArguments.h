#pragma once

#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

// The helper's argument types, read strictly: one spelling per value, so
// that nothing the kernel or a library would read differently gets through.
namespace HelperArguments {

// Dotted-decimal IPv4 address, four parts 0 to 255 without leading zeros;
// network order.
std::optional<std::uint32_t> Ipv4Address(QStringView text);

// IPv6 address in its one canonical text (RFC 5952: lower case, zeros
// compressed where they must be), without a zone, not an IPv4-mapped one.
std::optional<std::array<std::uint8_t, 16>> Ipv6Address(QStringView text);

// Port 1 to 65535 in decimal without sign or leading zeros; network order.
std::optional<std::uint16_t> Port(QStringView text);

// Whether an address can be an end of a TCP connection: not the unspecified
// address, a multicast group or the limited broadcast address.
bool IsUnicast(std::uint32_t address);
// The same for IPv6: not the unspecified address or a multicast group.
bool IsUnicast(const std::array<std::uint8_t, 16>& address);

// Whether an IPv6 address is link-local (fe80::/10): it is reached on one
// interface only.
bool IsLinkLocal(const std::array<std::uint8_t, 16>& address);

// The index of one of this computer's interfaces, as a decimal number
// without sign or leading zeros (never a name: a name can change hands).
std::optional<std::uint32_t> InterfaceIndex(QStringView text);

// A decimal number from 1 to `most` without sign or leading zeros.
std::optional<std::uint64_t> Number(QStringView text, std::uint64_t most);

// A name the helper passes on: not empty, at most `maxLength` characters, no
// control character, and no leading '-' that a tool could take for an option.
bool IsPlainName(QStringView text, qsizetype maxLength);

// An absolute path of plain characters, no longer than the system takes.
bool IsAbsolutePath(QStringView text);

} // namespace HelperArguments
