#include "core/AppMessages.h"

#include "core/BlockingUiCall.h"

#include <QCoreApplication>
#include <QObject>

#include <mutex>
#include <stop_token>

namespace {

// The registered main window. Posting happens under the lock, so a receiver
// that unregisters (or is destroyed) can never be posted to afterwards.
// Every change stops `g_receiverChanged` (and puts a fresh one in its place):
// a send waiting for the old receiver gives up at once.
std::mutex g_receiverLock;
QObject* g_receiver = nullptr;
std::stop_source g_receiverChanged;
QMetaObject::Connection g_destroyedConnection;

void ReplaceReceiverLocked(QObject* receiver)
{
    if (receiver == g_receiver)
        return;
    g_receiver = receiver;
    g_receiverChanged.request_stop();
    g_receiverChanged = std::stop_source();
}

QObject* CurrentReceiver()
{
    std::lock_guard lock(g_receiverLock);
    return g_receiver;
}

} // namespace

AppMessageEvent::AppMessageEvent(int message, qintptr wParam, qintptr lParam, const QString& text)
    : QEvent(static_cast<QEvent::Type>(message)), m_wParam(wParam), m_lParam(lParam), m_text(text)
{
}

void SetAppMessageReceiver(QObject* receiver)
{
    std::lock_guard lock(g_receiverLock);
    QObject::disconnect(g_destroyedConnection);
    ReplaceReceiverLocked(receiver);
    if (receiver) {
        g_destroyedConnection = QObject::connect(
            receiver, &QObject::destroyed, [receiver] {
                std::lock_guard inner(g_receiverLock);
                if (g_receiver == receiver)
                    ReplaceReceiverLocked(nullptr);
            });
    }
}

bool HasAppMessageReceiver()
{
    return CurrentReceiver() != nullptr;
}

bool PostAppMessage(int message, qintptr wParam, qintptr lParam, const QString& text)
{
    std::lock_guard lock(g_receiverLock);
    if (!g_receiver)
        return false;
    QCoreApplication::postEvent(g_receiver, new AppMessageEvent(message, wParam, lParam, text));
    return true;
}

qintptr SendAppMessage(int message, qintptr wParam, qintptr lParam, const QString& text,
                       bool* handled)
{
    if (handled)
        *handled = false;
    QObject* receiver = nullptr;
    std::stop_token receiverChanged;
    {
        std::lock_guard lock(g_receiverLock);
        receiver = g_receiver;
        receiverChanged = g_receiverChanged.get_token();
    }
    if (!receiver)
        return 0;

    qintptr result = 0;
    bool wasHandled = false;
    auto deliver = [&] {
        // Re-checked on the receiver's thread: it may have unregistered
        // while the call was on its way.
        if (CurrentReceiver() != receiver)
            return;
        AppMessageEvent event(message, wParam, lParam, text);
        wasHandled = QCoreApplication::sendEvent(receiver, &event);
        result = event.Result();
    };
    // The call goes through the application object, which outlives the main
    // window, so a receiver being destroyed is never touched from here.
    BlockingUiCall(QCoreApplication::instance(), deliver, receiverChanged);
    if (handled)
        *handled = wasHandled;
    return wasHandled ? result : 0;
}
