#pragma once

#include <span>

// The table is kept in a few sections, one per source file, each sorted by id
// and covering a range of ids that no other section touches, so a lookup can
// binary-search each section and the sections read in order give the whole
// table in ascending order.
struct StringTableEntry
{
    int id;
    const char* text; // UTF-8
};

struct DialogTextEntry
{
    int dialogId;
    int controlId; // 0: the dialog's caption
    const char* text;
};

constexpr bool IsStrictlyAscending(std::span<const StringTableEntry> entries)
{
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i - 1].id >= entries[i].id)
            return false;
    }
    return true;
}

constexpr bool IsStrictlyAscending(std::span<const DialogTextEntry> entries)
{
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const auto& a = entries[i - 1];
        const auto& b = entries[i];
        if (a.dialogId > b.dialogId || (a.dialogId == b.dialogId && a.controlId >= b.controlId))
            return false;
    }
    return true;
}

// Ids 117 to 164: texts of the program's own messages, captions and columns.
std::span<const StringTableEntry> ProgramStrings();
// Ids 2102 to 2693: the LAN-manager network error messages.
std::span<const StringTableEntry> LanManagerStrings();
// Ids 10004 to 11004: the socket error messages.
std::span<const StringTableEntry> SocketErrorStrings();
// Ids 32773 and above: commands, navigation, pages and tool texts.
std::span<const StringTableEntry> CommandAndPageStrings();

std::span<const DialogTextEntry> DialogTexts();
