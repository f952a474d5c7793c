#pragma once

#include "lan/LanPage.h"

// Page 18: the files remote users hold open on this computer. A selected
// file can be closed at the server.
class OpenFilesPage : public LanPage
{
public:
    explicit OpenFilesPage(const PlatformModules& modules);

    // " Read", " Write", " Create" for the bits 1, 2, 4; with none,
    // "Depend on share access type".
    static QString AccessText(std::uint32_t permissions);

    bool BuildPass(RowTree& tree) override;

    bool CanRun(int commandId, const RowItem* row) override;
    int ConfirmTextId(int commandId, const RowItem* row) override;
    QString Run(int commandId, RowItem* row) override;

    bool CloseFile(std::uint32_t fileId);
};
