#include "core/BlockingUiCall.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

enum class CallState { Pending, Running, Done, Dropped };

struct CallShared
{
    std::mutex lock;
    std::condition_variable changed;
    CallState state = CallState::Pending;

    void Set(CallState to)
    {
        state = to;
        changed.notify_all();
    }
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
        if (m_shared->state == CallState::Pending)
            m_shared->Set(CallState::Dropped);
    }
    PostedCall(const PostedCall&) = delete;
    PostedCall& operator=(const PostedCall&) = delete;

    void Run()
    {
        {
            std::lock_guard lock(m_shared->lock);
            if (m_shared->state != CallState::Pending)
                return;
            m_shared->Set(CallState::Running);
        }
        m_call();
        std::lock_guard lock(m_shared->lock);
        m_shared->Set(CallState::Done);
    }

private:
    std::shared_ptr<CallShared> m_shared;
    std::function<void()> m_call;
};

} // namespace

bool BlockingUiCall(QObject* context, const std::function<void()>& call, std::stop_token giveUp)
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

    // Registered before the lock is taken: a stop already requested runs the
    // callback right here.
    const std::stop_callback wake(giveUp, [shared] {
        std::lock_guard lock(shared->lock);
        shared->changed.notify_all();
    });
    std::unique_lock lock(shared->lock);
    shared->changed.wait(lock, [&] {
        return shared->state == CallState::Done || shared->state == CallState::Dropped
               || (shared->state == CallState::Pending && giveUp.stop_requested());
    });
    if (shared->state == CallState::Pending)
        shared->state = CallState::Dropped; // it will not run now
    return shared->state == CallState::Done;
}
