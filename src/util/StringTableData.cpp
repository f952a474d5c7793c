#include "util/StringTableData.h"

namespace {

// Blanks and doubled spaces below are deliberate: the status-bar panes take
// their initial width from 117 to 119, and the button texts are padded.
constexpr StringTableEntry kEntries[] = {
    {117, " "},
    {118, " "},
    {119, " "},
    {120, "Received %s bytes, sent %s bytes"},
    {121, "TCP Connections: %i"},
    {128, "Quillon"},
    {129, "Yes"},
    {130, "No"},
    {132, "   &Start   "},
    {133, "   &Stop   "},
    {137, "Description can't empty!"},
    {138, "Options"},
    {139, "Internet Browser"},
    {140, "Ftp"},
    {141, "Telnet"},
    {142, "Explorer"},
    {143, "%addr%"},
    {144, "Description"},
    {145, "Port"},
    {146, "Protocol"},
    {147, "Path & Name"},
    {148, "The number of executable applications can't exceed %i!"},
    {149, "Add"},
    {150, "Edit"},
    {156, "Host can't empty!"},
    {157, "The host must be an IP address!"},
    {158, "If remote users have opened any files in this shared resource, it may result in loss of data.\n\n"
          "Are you sure you want to close the current shared resource?"},
    {159, "If the selected user has opened any file, close this session may result in loss of data.\n\n"
          "Are you sure you want to close the current session?"},
    {160, "Some of the users have opened the file. Closing the current file  may cause these users loss of data.\n\n"
          "Are you sure you want to close the current file?"},
    {161, "Disconnect this connection may result in loss your data. \n\n"
          "Are you sure you want to disconnect the current connection?"},
    {162, "Disconnect this connection may result in loss your data. Windows will not restore this connection "
          "during subsequent logon operations.\n\n"
          "Are you sure you want to disconnect the current connection?"},
    {163, "Disabled"},
    {164, "The settings could not be saved in %1:\n%2"},
    {165, "The system refused to disconnect the connection: %1"},
    {180, "Reading the local server's shares, sessions and open files needs administrator rights."},
    {181, "Samba Administrator"},
    {182, "Closing a file at the server needs the login of the SMB server's administrator. It is kept in memory "
          "until the program ends."},
    {183, "User name:"},
    {184, "Password:"},
    {190, "Disconnecting needs administrator rights, and the authentication was cancelled or refused: "
          "the connection was left as it was."},
    {191, "Disconnecting needs the right CAP_NET_ADMIN, which this program does not have, and pkexec is not "
          "installed to ask for it."},
    {192, "The privileged helper could not be started: %1"},
    {193, "Disconnecting needs administrator rights, and the authentication was cancelled or refused: "
          "the resource is still mounted."},
    {194, "Disconnecting needs the right CAP_SYS_ADMIN, which this program does not have, and pkexec is not "
          "installed to ask for it."},
    {195, "Closing the shared resource needs administrator rights, and the authentication was cancelled or "
          "refused: the resource is still shared."},
    {196, "Closing the session needs administrator rights, and the authentication was cancelled or refused: "
          "the session goes on."},
    {197, "Closing needs the rights of root, which the SMB server's tools require, and pkexec is not installed "
          "to ask for them."},
    {220, "Hop %d: %s"},
    {280, "The program %1 could not be started: %2."},
    {281, "it was not found"},
    {282, "it is not executable"},
    {283, "the system did not start it"},
    {284, "The program %1 cannot be started: %2."},
    {300, "IPv6 Address"},
    {301, "IPv6 Default Gateway"},
    {302, "Packet Too Big"},
    {303, "Group Membership Queries"},
    {304, "Group Membership Reports"},
    {305, "Group Membership Reductions"},
    {306, "Router Solicitations"},
    {307, "Router Advertisements"},
    {308, "Neighbor Solicitations"},
    {309, "Neighbor Advertisements"},
    {310, "MLDv2 Reports"},
    {320, "The first and the last address must be of one kind: both IPv4 or both IPv6."},
    {321, "An IPv6 range holds at most 65,536 addresses: the first and the last address may differ only in "
          "their last four hexadecimal digits."},
    {330, "Only a link-local IPv6 address takes a zone."},
    {331, "This computer has no interface for that zone."},
    {332, "A link-local IPv6 address needs a zone, for example fe80::1%eth0."},
    {350, "Process"},
    {351, "Show &owning process"},
    {352, "&Filter:"},
    {353, "%1 of %2 rows"},
    {354, "Filter \"%1\": %2 of %3 rows"},
    {355, "Copied from the rows the filter \"%1\" leaves."},
    {356, "End %1 (PID %2), a process of the user %3?\n\nIt is asked to end and may lose what it has not "
          "saved."},
    {357, "%1 (PID %2) is still running.\n\nForce it to end? It cannot save anything first."},
    {358, "%1 has ended."},
    {359, "%1 is still running after being asked to end."},
    {360, "The system refused to end the process: %1"},
    {361, "Ending another user's process needs administrator rights, and the authentication was cancelled or "
          "refused: the process goes on."},
    {362, "Ending another user's process needs administrator rights, and pkexec is not installed to ask for "
          "them."},
    {363, "End &Process"},
    {364, "&Force End Process"},
    {380, "The run history %1 was damaged. It was moved to %2 and a new one started."},
    {381, "The run history could not be stored: the disk is full."},
    {382, "The run history could not be stored: %1"},
    {383, "New host"},
    {384, "Host gone"},
    {385, "Port opened"},
    {386, "Port closed"},
    {387, "Name changed"},
    {388, "Round-trip time changed"},
    {389, "Loss changed"},
    {390, "hop %1"},
    {391, "%1 %2: %3 changes"},
    {392, "... and %1 more"},
    {393, "Run"},
    {394, "Tool"},
    {395, "Target"},
    {396, "Started"},
    {397, "Ended"},
    {398, "Origin"},
    {399, "Rows"},
    {400, "Kind"},
    {401, "Change"},
    {402, "Where"},
    {403, "Before"},
    {404, "After"},
    {405, "History"},
    {406, "%1 %2: run %3 of %4 and run %5 of %6"},
    {407, "&Export...\tCtrl+E"},
    {408, "&History..."},
    {409, "Choose two runs of the same tool and target."},
    {410, "The scheduler is on. Keep scheduling in the system tray after the window closes?"},
    {411, "&Show"},
    {412, "&Quit"},
    {413, "All tools"},
    {414, "&Open"},
    {415, "&Compare"},
    {416, "Runs kept per tool:"},
    {417, "Days kept:"},
    {418, "Round-trip change of at least (ms):"},
    {419, "Loss change of at least (%):"},
    {430, "Save Graph &As..."},
    {431, "%1 received"},
    {432, "%1 sent"},
    {433, "PNG Image (*.png)"},
    {434, "SVG Image (*.svg)"},
    {435, "The graph could not be saved to %1."},
    {436, "B/s"},
    {437, "No samples yet"},
    {438, "lost"},
    {439, "Graph"},
    {440, "&Until stopped"},
    {441, "&Interval:"},
    {442, "%1 packets transmitted, %2 received, %3% packet loss"},
    {443, "rtt min/avg/max/mdev = %1/%2/%3/%4 ms"},
    {444, "The running ping has %1 hosts, the most it takes: %2 was not added."},
    {445, "%1 is pinged already."},
    {446, "%1 is added to the running ping."},
};

static_assert(IsStrictlyAscending(kEntries));

} // namespace

std::span<const StringTableEntry> ProgramStrings()
{
    return kEntries;
}
