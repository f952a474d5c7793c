#include "core/AppMessages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// The registered main window. Posting happens under the lock, so a receiver
// that unregisters (or is destroyed) can never be posted to afterwards.
std::mutex g_receiverLock;
QObject* g_receiver = nullptr;
QMetaObject::Connection g_destroyedConnection;

QObject* CurrentReceiver()
{
    std::lock_guard lock(g_receiverLock);
    return g_receiver;
}

enum class CallState { Pending, Running, Done, Dropped };

struct CallShared
{
    std::mutex lock;
    std::condition_variable changed;
    CallState state = CallState::Pending;
};

// The posted half of a blocking call. When the event is dropped unrun (its
// context or the application went away) the destructor tells the waiter.
class PostedCall
{
public:
    PostedCall(std::shared_ptr<CallShared> shared, std::function<void()> call)
        : m_shared(std::move(shared)), m_call(std::move(call))
    {
    }
    ~PostedCall()
    {
        std::lock_guard lock(m_shared->lock);
        if (m_shared->state == CallState::Pending) {
            m_shared->state = CallState::Dropped;
            m_shared->changed.notify_all();
        }
    }
    PostedCall(const PostedCall&) = delete;
    PostedCall& operator=(const PostedCall&) = delete;

    void Run()
    {
        {
            std::lock_guard lock(m_shared->lock);
            if (m_shared->state != CallState::Pending)
                return;
            m_shared->state = CallState::Running;
        }
        m_call();
        std::lock_guard lock(m_shared->lock);
        m_shared->state = CallState::Done;
        m_shared->changed.notify_all();
    }

private:
    std::shared_ptr<CallShared> m_shared;
    std::function<void()> m_call;
};

constexpr auto kGiveUpPoll = std::chrono::milliseconds(5);

} // namespace

AppMessageEvent::AppMessageEvent(int message, qintptr wParam, qintptr lParam, const QString& text)
    : QEvent(static_cast<QEvent::Type>(message)), m_wParam(wParam), m_lParam(lParam), m_text(text)
{
}

void SetAppMessageReceiver(QObject* receiver)
{
    std::lock_guard lock(g_receiverLock);
    QObject::disconnect(g_destroyedConnection);
    g_receiver = receiver;
    if (receiver) {
        g_destroyedConnection = QObject::connect(
            receiver, &QObject::destroyed, [receiver] {
                std::lock_guard inner(g_receiverLock);
                if (g_receiver == receiver)
                    g_receiver = nullptr;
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
    QObject* receiver = CurrentReceiver();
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
    BlockingUiCall(QCoreApplication::instance(), deliver,
                   [receiver] { return CurrentReceiver() != receiver; });
    if (handled)
        *handled = wasHandled;
    return wasHandled ? result : 0;
}

bool BlockingUiCall(QObject* context, const std::function<void()>& call,
                    const std::function<bool()>& giveUp)
{
    if (!context)
        return false;
    if (context->thread() == QThread::currentThread()) {
        call();
        return true;
    }

    auto shared = std::make_shared<CallShared>();
    auto posted = std::make_shared<PostedCall>(shared, call);
    const bool queued = QMetaObject::invokeMethod(
        context, [posted] { posted->Run(); }, Qt::QueuedConnection);
    posted.reset(); // from now on only the queued event keeps it
    if (!queued)
        return false;

    std::unique_lock lock(shared->lock);
    for (;;) {
        if (shared->state == CallState::Done)
            return true;
        if (shared->state == CallState::Dropped)
            return false;
        if (shared->state == CallState::Pending && giveUp) {
            lock.unlock();
            const bool stop = giveUp();
            lock.lock();
            if (stop && shared->state == CallState::Pending) {
                shared->state = CallState::Dropped;
                return false;
            }
            if (shared->state != CallState::Pending)
                continue;
        }
        shared->changed.wait_for(lock, kGiveUpPoll);
    }
}
