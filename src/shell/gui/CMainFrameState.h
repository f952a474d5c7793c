#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>

#include <optional>

// The frame's placement, splitter and navigation selection as kept in
// section "Settings".
struct CMainFrameState
{
    static constexpr int kShowNormal = 1;
    static constexpr int kShowMinimized = 2;
    static constexpr int kShowMaximized = 3;
    static constexpr int kShow = 5;

    int showCommand = kShow;
    std::optional<QRect> position; // absent when none usable is stored
    int splitter = -1;             // 0 or less: one fifth of the width
    int folder = 0;
    int item = 0;

    // Reads the stored values with the folder and item range rules applied.
    static CMainFrameState Load();

    // The folder and item rules: a folder above 3 or below 0 reads as 0; an
    // item below 0, or not below 4, 5, 3 or 3 for folders 0 to 3, reads as 0.
    static int CheckedFolder(int folder);
    static int CheckedItem(int folder, int item);

    // "Window Position": left, top, right, bottom as four little-endian
    // signed 32-bit integers. Unpack gives nothing unless there are exactly
    // 16 bytes, right is beyond left, bottom below top, and every edge is
    // within the range of a window's size.
    static QByteArray PackRect(const QRect& rect);
    static std::optional<QRect> UnpackRect(const QByteArray& bytes);

    // A stored rectangle off every screen (one since unplugged, or a hostile
    // record) would open a window nobody can see: it is centred on the
    // primary screen instead, no larger than that screen's free area.
    static QRect PlacedOnScreen(const QRect& rect, const QList<QRect>& screens, const QRect& primary);
    static QRect PlacedOnScreen(const QRect& rect);

    // The navigation pane's width for a stored "Splitter" value: 0 or less
    // gives one fifth of the client width; no more than three quarters.
    static int NavigationWidth(int stored, int clientWidth);

    // Each is written on its own: closing while minimised keeps the stored
    // show command (the caller skips it), the others are always written.
    static void SaveShowCommand(int showCommand);
    static void SavePlacement(const QRect& normalRect, int splitter);
    static void SaveSelection(int folder, int item);
};
