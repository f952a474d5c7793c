#pragma once

// The maker's addresses, shown in the About dialog and used by the
// "Send E-mail to Author" command.
namespace MakerLinks {

inline constexpr char kWebAddress[] = "https://quillon.example/";
inline constexpr char kSupportAddress[] = "author@quillon.example";
inline constexpr char kSalesAddress[] = "sales@quillon.example";

} // namespace MakerLinks
