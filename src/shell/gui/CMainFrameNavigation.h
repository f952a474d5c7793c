#pragma once

#include "shell/gui/CommandIds.h"

#include <array>

// What the navigation bar holds: three folders, ten items, each item with
// its image and its Tools > Go to command.
namespace CMainFrameNavigation {

struct Item
{
    int folder;
    int item;
    int textId;
    int image;
    int gotoCommand;
};

inline constexpr std::array<int, 3> kFolderTextIds = {51200, 51201, 51203};

inline constexpr std::array<Item, 10> kItems = {{
    {0, 0, 51210, 0, CommandId::kGotoConfiguration},
    {0, 1, 51211, 1, CommandId::kGotoStatistic},
    {0, 2, 51212, 2, CommandId::kGotoConnections},
    {1, 0, 51213, 3, CommandId::kGotoLocalShare},
    {1, 1, 51214, 4, CommandId::kGotoSessions},
    {1, 2, 51215, 5, CommandId::kGotoOpenedFiles},
    {1, 3, 51216, 6, CommandId::kGotoRemoteResource},
    {2, 0, 51220, 7, CommandId::kGotoScanner},
    {2, 1, 51221, 8, CommandId::kGotoPing},
    {2, 2, 51222, 9, CommandId::kGotoTrace},
}};

} // namespace CMainFrameNavigation
