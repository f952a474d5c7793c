#include "util/StringTable.h"

#include "util/StringTableData.h"

#include <algorithm>
#include <array>

namespace {

using Section = std::span<const StringTableEntry> (*)();

// In ascending order of their id ranges.
constexpr std::array<Section, 4> kSections = {
    &ProgramStrings,
    &LanManagerStrings,
    &SocketErrorStrings,
    &CommandAndPageStrings,
};

const StringTableEntry* Find(int id)
{
    for (const Section section : kSections) {
        const auto entries = section();
        const auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                         [](const StringTableEntry& e, int key) { return e.id < key; });
        if (it != entries.end() && it->id == id)
            return &*it;
    }
    return nullptr;
}

} // namespace

QString LoadString(int id)
{
    const StringTableEntry* entry = Find(id);
    return entry ? QString::fromUtf8(entry->text) : QString();
}

bool HasString(int id)
{
    return Find(id) != nullptr;
}

QList<int> StringIds()
{
    QList<int> ids;
    for (const Section section : kSections) {
        for (const StringTableEntry& entry : section())
            ids.append(entry.id);
    }
    return ids;
}

QString LoadDialogText(int dialogId, int controlId)
{
    const auto entries = DialogTexts();
    const auto it = std::lower_bound(entries.begin(), entries.end(), std::pair(dialogId, controlId),
                                     [](const DialogTextEntry& e, std::pair<int, int> key) {
                                         return std::pair(e.dialogId, e.controlId) < key;
                                     });
    if (it != entries.end() && it->dialogId == dialogId && it->controlId == controlId)
        return QString::fromUtf8(it->text);
    return QString();
}
