#include "util/StringTableData.h"

namespace {

// Labels of the dialogs' controls; for an edit, spin or list the text is the
// label that stands in front of it. The view's labels (form 130) are created
// in code but keep their control ids.
constexpr DialogTextEntry kEntries[] = {
    {100, 0, "About Quillon"},

    {130, 1015, "&Last IP Address:"},
    {130, 1017, "F&irst IP Address:"},

    {137, 0, "Connection"},
    {137, 1024, "&Host Name"},
    {137, 1025, "&Port Name"},
    {137, 1027, "Exclude &Listen Ports"},
    {137, 1028, "Use &Default"},
    {137, 1030, "Exclude &IP Address\nFrom 0.0.0.0 to 127.0.0.1"},

    {138, 0, "Ping/Trace"},
    {138, 1024, "Display &Host Name:"},
    {138, 1028, "Use &Default"},
    {138, 1029, "&Time Out:"},
    {138, 1030, "&Send Buffer size:"},
    {138, 1037, "&Max Number of Hops:"},
    {138, 1040, "&Echo Requests Number:"},

    {139, 1038, "&Description:"},
    {139, 1039, "P&rarameter:"},
    {139, 1045, "&Path && Name:"},

    {140, 0, "Scanner"},
    {140, 1024, "&Host Name:"},
    {140, 1025, "&Alive Host Only:"},
    {140, 1028, "Use &Default"},
    {140, 1029, "&Time out:"},
    {140, 1032, "Scan Ports:"},
    {140, 1036, "&Add..."},
    {140, 1037, "&Edit..."},
    {140, 1038, "&Remove"},

    {141, 0, "Application"},
    {141, 1028, "Use &Default"},
    {141, 1036, "&Add..."},
    {141, 1037, "&Edit..."},
    {141, 1038, "&Remove"},

    {142, 1037, "&Port:"},
    {142, 1038, "&Description:"},
    {142, 1039, "P&rotocol:"},

    {155, 0, "Schedule"},
    {155, 1054, "&From:"},
    {155, 1055, "&To:"},
    {155, 1056, "S&ingle Host"},
    {155, 1057, "Host &Range"},
    {155, 1058, "Assi&gn Host"},
    {155, 1063, "&Add..."},
    {155, 1064, "&Edit..."},
    {155, 1065, "&Remove"},
    {155, 1067, "&Host:"},
    {155, 1068, "Start a&t:"},
    {155, 1072, "&Interval per time:"},
    {155, 1076, "&Circular Running"},
    {155, 1079, "St&op at:"},
    {155, 1080, "&Days"},
    {155, 1081, "&Hours"},
    {155, 1082, "&Minutes"},
    {155, 1083, "S&econds"},
    {155, 1084, "&Schedule Running"},

    {156, 1059, "&Host"},

    {157, 0, "Normal"},
    {157, 1028, "Use &Default"},
    {157, 1090, "&Max number of items in output window"},
    {157, 1091, "&Dynamic refresh period"},
};

static_assert(IsStrictlyAscending(kEntries));

} // namespace

std::span<const DialogTextEntry> DialogTexts()
{
    return kEntries;
}
