#pragma once

#include "pages/CommandIds.h"

#include <array>

// What the navigation bar holds: three folders, ten items, each item with
// its image and its Tools > Go to command. Pages name their place in it in
// the page catalogue.
namespace PageNavigation {

inline constexpr int kInformation = 0; // folders
inline constexpr int kResources = 1;
inline constexpr int kTools = 2;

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
    {kInformation, 0, 51210, 0, CommandId::kGotoConfiguration},
    {kInformation, 1, 51211, 1, CommandId::kGotoStatistic},
    {kInformation, 2, 51212, 2, CommandId::kGotoConnections},
    {kResources, 0, 51213, 3, CommandId::kGotoLocalShare},
    {kResources, 1, 51214, 4, CommandId::kGotoSessions},
    {kResources, 2, 51215, 5, CommandId::kGotoOpenedFiles},
    {kResources, 3, 51216, 6, CommandId::kGotoRemoteResource},
    {kTools, 0, 51220, 7, CommandId::kGotoScanner},
    {kTools, 1, 51221, 8, CommandId::kGotoPing},
    {kTools, 2, 51222, 9, CommandId::kGotoTrace},
}};

} // namespace PageNavigation
