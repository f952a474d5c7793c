#pragma once

// Command ids of the menus, the toolbar and the accelerators. They keep the
// numbers the program's resources always had, so string ids and command ids
// stay interchangeable.
namespace CommandId {

// File
inline constexpr int kSave = 57603;
inline constexpr int kExport = 407;
inline constexpr int kExit = 57665;

// Edit
inline constexpr int kCopy = 57634;
inline constexpr int kDelete = 57632;
inline constexpr int kSelectAll = 57642;

// Tools
inline constexpr int kRefresh = 32773;
inline constexpr int kOptions = 32775;
inline constexpr int kSchedule = 32812;
inline constexpr int kGoto = 32824; // toolbar drop-down button
inline constexpr int kHistory = 408;
inline constexpr int kSendToScanner = 32809;
inline constexpr int kSendToPing = 32810;
inline constexpr int kSendToTrace = 32811;

// Tools > Go to: headings (never enabled) and one command per navigation item.
inline constexpr int kGotoTcpIpHeading = 32850;
inline constexpr int kGotoConfiguration = 32851;
inline constexpr int kGotoStatistic = 32852;
inline constexpr int kGotoConnections = 32853;
inline constexpr int kGotoLanHeading = 32854;
inline constexpr int kGotoLocalShare = 32855;
inline constexpr int kGotoSessions = 32856;
inline constexpr int kGotoOpenedFiles = 32857;
inline constexpr int kGotoRemoteResource = 32858;
inline constexpr int kGotoToolsHeading = 32859;
inline constexpr int kGotoScanner = 32860;
inline constexpr int kGotoPing = 32861;
inline constexpr int kGotoTrace = 32862;

// Page commands: toolbar buttons shown only on their own page.
inline constexpr int kDisconnectTcp = 32816;
inline constexpr int kCloseShare = 32820;
inline constexpr int kCloseSession = 32821;
inline constexpr int kCloseFile = 32822;
inline constexpr int kDisconnectResource = 32823;
inline constexpr int kEndProcess = 363;
// Offered after End Process, never in a menu.
inline constexpr int kForceEndProcess = 364;

// External applications: kFirstApp + index, up to kLastApp.
inline constexpr int kFirstApp = 32900;
inline constexpr int kLastApp = 32909;

// View
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;
inline constexpr int kSplit = 57653;
inline constexpr int kNextPane = 57680;
inline constexpr int kPrevPane = 57681;

// Help
inline constexpr int kHelp = 57667;
inline constexpr int kHelpTopics = 57666;
inline constexpr int kHelpSearch = 116;
inline constexpr int kSendMail = 32815;
inline constexpr int kAbout = 57664;

} // namespace CommandId
