#include "shell/gui/CMainFrameState.h"

#include "core/Profile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtEndian>

#include <array>

namespace {

const QString kSection = QStringLiteral("Settings");
const QString kWindowState = QStringLiteral("Window State");
const QString kWindowPosition = QStringLiteral("Window Position");
const QString kSplitter = QStringLiteral("Splitter");
const QString kCurrentFolder = QStringLiteral("CurrentFolder");
const QString kCurrentItem = QStringLiteral("CurrentItem");

// Items a folder may name; folder 3 is accepted although the bar has three.
constexpr std::array<int, 4> kItemLimit = {4, 5, 3, 3};
constexpr int kRectBytes = 16;
// Beyond the largest window Qt can make, an edge is no placement, and sums
// of such edges inside the toolkit could overflow.
constexpr qint64 kEdgeLimit = QWIDGETSIZE_MAX;

} // namespace

CMainFrameState CMainFrameState::Load()
{
    CMainFrameState state;
    state.showCommand = Profile::GetInt(kSection, kWindowState, kShow);
    state.position = UnpackRect(Profile::GetBinary(kSection, kWindowPosition));
    state.splitter = Profile::GetInt(kSection, kSplitter, -1);
    state.folder = CheckedFolder(Profile::GetInt(kSection, kCurrentFolder, 0));
    state.item = CheckedItem(state.folder, Profile::GetInt(kSection, kCurrentItem, 0));
    return state;
}

int CMainFrameState::CheckedFolder(int folder)
{
    return folder < 0 || folder >= static_cast<int>(kItemLimit.size()) ? 0 : folder;
}

int CMainFrameState::CheckedItem(int folder, int item)
{
    return item < 0 || item >= kItemLimit.at(CheckedFolder(folder)) ? 0 : item;
}

QByteArray CMainFrameState::PackRect(const QRect& rect)
{
    QByteArray bytes(kRectBytes, Qt::Uninitialized);
    const std::array<qint32, 4> edges = {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    for (std::size_t i = 0; i < edges.size(); ++i)
        qToLittleEndian<qint32>(edges[i], bytes.data() + 4 * i);
    return bytes;
}

std::optional<QRect> CMainFrameState::UnpackRect(const QByteArray& bytes)
{
    if (bytes.size() != kRectBytes)
        return std::nullopt;
    std::array<qint64, 4> edges{};
    for (std::size_t i = 0; i < edges.size(); ++i) {
        edges[i] = qFromLittleEndian<qint32>(bytes.constData() + 4 * i);
        if (edges[i] < -kEdgeLimit || edges[i] > kEdgeLimit)
            return std::nullopt;
    }
    const auto [left, top, right, bottom] = edges;
    if (right <= left || bottom <= top)
        return std::nullopt;
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

QRect CMainFrameState::PlacedOnScreen(const QRect& rect, const QList<QRect>& screens, const QRect& primary)
{
    for (const QRect& screen : screens) {
        if (screen.intersects(rect))
            return rect;
    }
    QRect placed(QPoint(), rect.size().boundedTo(primary.size()));
    placed.moveCenter(primary.center());
    return placed;
}

QRect CMainFrameState::PlacedOnScreen(const QRect& rect)
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return rect;
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->geometry();
    return PlacedOnScreen(rect, screens, primary->availableGeometry());
}

int CMainFrameState::NavigationWidth(int stored, int clientWidth)
{
    // The view keeps at least a quarter, whatever width an earlier, wider
    // window left behind.
    return stored > 0 ? qMin(stored, clientWidth * 3 / 4) : clientWidth / 5;
}

void CMainFrameState::SaveShowCommand(int showCommand)
{
    Profile::WriteInt(kSection, kWindowState, showCommand);
}

void CMainFrameState::SavePlacement(const QRect& normalRect, int splitter)
{
    Profile::WriteBinary(kSection, kWindowPosition, PackRect(normalRect));
    Profile::WriteInt(kSection, kSplitter, splitter);
}

void CMainFrameState::SaveSelection(int folder, int item)
{
    Profile::WriteInt(kSection, kCurrentFolder, folder);
    Profile::WriteInt(kSection, kCurrentItem, item);
}
