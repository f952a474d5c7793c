#include "platform/SambaCredentials.h"

#include <mutex>

namespace {

struct Store
{
    std::mutex mutex;
    SambaLoginPrompt* prompt = nullptr;
    std::optional<SambaLogin> login;
};

Store& TheStore()
{
    static Store store;
    return store;
}

} // namespace

SambaLoginPrompt* SambaCredentials::SetPrompt(SambaLoginPrompt* prompt)
{
    std::lock_guard lock(TheStore().mutex);
    SambaLoginPrompt* previous = TheStore().prompt;
    TheStore().prompt = prompt;
    return previous;
}

std::optional<SambaLogin> SambaCredentials::Get()
{
    SambaLoginPrompt* prompt = nullptr;
    {
        std::lock_guard lock(TheStore().mutex);
        if (TheStore().login)
            return TheStore().login;
        prompt = TheStore().prompt;
    }
    // The prompt may run a dialog: never under the lock.
    if (!prompt)
        return std::nullopt;
    return prompt->Ask(QStringLiteral("root"));
}

void SambaCredentials::Forget()
{
    std::lock_guard lock(TheStore().mutex);
    TheStore().login.reset();
}

void SambaCredentials::Keep(const SambaLogin& login)
{
    std::lock_guard lock(TheStore().mutex);
    TheStore().login = login;
}
