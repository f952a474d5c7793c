#pragma once

#include <functional>
#include <stop_token>

class QObject;

// Runs `call` on `context`'s thread and waits for it. On that thread the
// call runs directly. From another thread: gives up (returns false, `call`
// never runs) when `giveUp` is stopped before the call has started, or when
// `context` or the event loop goes away first; once started, it is waited
// for. A stop wakes the waiting thread at once.
bool BlockingUiCall(QObject* context, const std::function<void()>& call, std::stop_token giveUp = {});
