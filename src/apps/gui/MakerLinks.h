#pragma once

// The maker's web and sales addresses shown in the About dialog; the support
// address is string 61244, shared with "Send E-mail to Author".
namespace MakerLinks {

inline constexpr char kWebAddress[] = "https://www.orvane.example/";
inline constexpr char kSalesAddress[] = "sales@orvane.example";
inline constexpr int kSupportAddressString = 61244;

} // namespace MakerLinks
