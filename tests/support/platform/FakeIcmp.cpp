#include "platform/FakeIcmp.h"

#include "platform/LastError.h"
#include "platform/PlatformModules.h"

#include <atomic>
#include <cstring>

namespace {

std::atomic<FakeIcmp*> g_active{nullptr};
int g_handle = 0;

HANDLE IcmpCreateFile()
{
    FakeIcmp& fake = *g_active.load();
    if (fake.createError) {
        LastError::Set(fake.createError);
        return INVALID_HANDLE_VALUE;
    }
    ++fake.openHandles;
    return &g_handle;
}

BOOL IcmpCloseHandle(HANDLE handle)
{
    if (handle != &g_handle)
        return 0;
    --g_active.load()->openHandles;
    return 1;
}

DWORD IcmpSendEcho(HANDLE, IPAddr destination, void* requestData, WORD requestSize, IP_OPTION_INFORMATION* options,
                   void* replyBuffer, DWORD replySize, DWORD timeout)
{
    FakeIcmp& fake = *g_active.load();
    auto* reply = static_cast<ICMP_ECHO_REPLY*>(replyBuffer);
    fake.requests.push_back({destination, QByteArray(static_cast<const char*>(requestData), requestSize),
                             options != nullptr, options ? *options : IP_OPTION_INFORMATION{}, replySize, timeout,
                             reply->RoundTripTime});
    if (replySize < sizeof(ICMP_ECHO_REPLY)) {
        LastError::Set(IP_BUF_TOO_SMALL);
        return 0;
    }
    *reply = fake.reply;
    return fake.replyCount;
}

} // namespace

FakeIcmp::~FakeIcmp()
{
    FakeIcmp* self = this;
    g_active.compare_exchange_strong(self, nullptr);
}

void FakeIcmp::Register(PlatformModules& modules)
{
    g_active = this;
    ModuleEntries::Register(modules, IcmpEntries{.IcmpCreateFile = &IcmpCreateFile,
                                                 .IcmpCloseHandle = &IcmpCloseHandle,
                                                 .IcmpSendEcho = &IcmpSendEcho});
}
