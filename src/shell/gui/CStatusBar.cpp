#include "shell/gui/CStatusBar.h"

#include "shell/gui/CStatusBarIconPane.h"
#include "shell/gui/CStatusBarTextPane.h"
#include "util/StringTable.h"

namespace {
constexpr int kTrafficTextStringId = 118;
constexpr int kConnectionsStringId = 119;
}

CStatusBar::CStatusBar(QWidget* parent)
    : QStatusBar(parent)
    , m_traffic(new CStatusBarIconPane(this))
    , m_bytes(new CStatusBarTextPane(LoadString(kTrafficTextStringId), this))
    , m_connections(new CStatusBarTextPane(LoadString(kConnectionsStringId), this))
{
    addPermanentWidget(m_traffic);
    addPermanentWidget(m_bytes);
    addPermanentWidget(m_connections);
}

void CStatusBar::SetPaneText(int pane, const QString& text)
{
    if (CStatusBarTextPane* target = TextPane(pane))
        target->SetText(text);
}

QString CStatusBar::PaneText(int pane) const
{
    const CStatusBarTextPane* source = TextPane(pane);
    return source ? source->Text() : QString();
}

void CStatusBar::SetTrafficIcons(const QList<QIcon>& icons)
{
    m_traffic->SetIcons(icons);
}

void CStatusBar::SetTraffic(int index)
{
    m_traffic->SetIndex(index);
}

CStatusBarTextPane* CStatusBar::TextPane(int pane) const
{
    switch (pane) {
    case kTrafficTextPane:
        return m_bytes;
    case kConnectionsPane:
        return m_connections;
    default:
        return nullptr;
    }
}
