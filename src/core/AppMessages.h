#pragma once

#include <QEvent>
#include <QString>
#include <QtGlobal>

class QObject;

// The program's window messages. Each is a QEvent whose type number is the
// message value, sent to the main window (the registered receiver).
inline constexpr int WM_NAVIGATION_SELECT = 0x401; // wParam 1: lParam = item index
inline constexpr int WM_SET_STATUS_TEXT = 0x7E9;   // wParam = pane (2, 3), Text()
inline constexpr int WM_PAGE_DONE = 0x7EA;         // wParam = page id
inline constexpr int WM_VIEW_CONTEXT_MENU = 0x7EB; // lParam = packed screen point
inline constexpr int WM_SCHEDULE_START = 0x7EC;    // wParam = tool page id
inline constexpr int WM_TRAFFIC = 0x7ED;           // wParam 0 none, 1 in, 2 out, 3 both

class AppMessageEvent : public QEvent
{
public:
    AppMessageEvent(int message, qintptr wParam, qintptr lParam, const QString& text = {});

    int Message() const { return static_cast<int>(type()); }
    qintptr WParam() const { return m_wParam; }
    qintptr LParam() const { return m_lParam; }
    // Text payload (the status text of WM_SET_STATUS_TEXT).
    const QString& Text() const { return m_text; }

    // The handler's answer to a sent message.
    void SetResult(qintptr result) { m_result = result; }
    qintptr Result() const { return m_result; }

private:
    qintptr m_wParam;
    qintptr m_lParam;
    QString m_text;
    qintptr m_result = 0;
};

// The main window registers itself on creation and passes nullptr as the
// first act of its destruction (a destroyed receiver also unregisters
// itself, but by then its own members are gone).
void SetAppMessageReceiver(QObject* receiver);
bool HasAppMessageReceiver();

// From any thread. False (and nothing posted) without a receiver.
bool PostAppMessage(int message, qintptr wParam, qintptr lParam, const QString& text = {});

// From the receiver's thread: a direct call. From any other thread: blocks
// until the receiver's thread has handled it, but returns at once, with
// *handled false, when there is no receiver or it goes away meanwhile.
// Returns the handler's result (0 when unhandled).
qintptr SendAppMessage(int message, qintptr wParam, qintptr lParam, const QString& text = {},
                       bool* handled = nullptr);
