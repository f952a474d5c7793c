#include "platform/FakeWNet.h"

#include "platform/PlatformModules.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::atomic<FakeWNet*> g_active{nullptr};

struct Enumeration
{
    std::vector<FakeWNet::Resource> resources;
    std::size_t next = 0;
};

DWORD WNetOpenEnumA(DWORD scope, DWORD type, DWORD usage, NETRESOURCEA* container, HANDLE* handle)
{
    FakeWNet& fake = *g_active.load();
    std::lock_guard lock(fake.mutex);
    if (scope != RESOURCE_CONNECTED || type != RESOURCETYPE_ANY || usage != 0 || container)
        return EINVAL;
    if (fake.openStatus)
        return fake.openStatus;
    ++fake.openHandles;
    *handle = new Enumeration{fake.resources};
    return NO_ERROR;
}

char* Place(char* bytes, std::size_t& end, const QByteArray& text)
{
    end -= std::size_t(text.size()) + 1;
    std::memcpy(bytes + end, text.constData(), std::size_t(text.size()) + 1);
    return bytes + end;
}

DWORD WNetEnumResourceA(HANDLE handle, DWORD* count, void* buffer, DWORD* bufferSize)
{
    FakeWNet& fake = *g_active.load();
    std::lock_guard lock(fake.mutex);
    fake.enumCalls.push_back({*count, *bufferSize});
    auto* enumeration = static_cast<Enumeration*>(handle);
    if (enumeration->next == enumeration->resources.size())
        return ERROR_NO_MORE_ITEMS;
    auto* bytes = static_cast<char*>(buffer);
    std::size_t recordsEnd = 0;
    std::size_t stringsEnd = *bufferSize;
    DWORD written = 0;
    while (written < *count && written < fake.perCall && enumeration->next < enumeration->resources.size()) {
        const FakeWNet::Resource& resource = enumeration->resources[enumeration->next];
        const std::size_t size = sizeof(NETRESOURCEA) + std::size_t(resource.localName.size() + resource.remoteName.size()
                                                                    + resource.comment.size() + resource.provider.size())
                               + 4;
        if (recordsEnd + size > stringsEnd) {
            if (written == 0) {
                *bufferSize = DWORD(size);
                return ERROR_MORE_DATA;
            }
            break;
        }
        NETRESOURCEA record{RESOURCE_CONNECTED, RESOURCETYPE_DISK, RESOURCEDISPLAYTYPE_SHARE, RESOURCEUSAGE_CONNECTABLE,
                            nullptr, nullptr, nullptr, nullptr};
        record.lpLocalName = resource.localName.isEmpty() ? nullptr : Place(bytes, stringsEnd, resource.localName);
        record.lpRemoteName = Place(bytes, stringsEnd, resource.remoteName);
        record.lpComment = Place(bytes, stringsEnd, resource.comment);
        record.lpProvider = Place(bytes, stringsEnd, resource.provider);
        std::memcpy(bytes + recordsEnd, &record, sizeof record);
        recordsEnd += sizeof record;
        ++enumeration->next;
        ++written;
    }
    *count = written;
    return NO_ERROR;
}

DWORD WNetCloseEnum(HANDLE handle)
{
    FakeWNet& fake = *g_active.load();
    std::lock_guard lock(fake.mutex);
    --fake.openHandles;
    delete static_cast<Enumeration*>(handle);
    return NO_ERROR;
}

// A local name cancels its one connection; a remote name every connection
// to it that has no local name.
DWORD WNetCancelConnection2A(const char* name, DWORD flags, BOOL force)
{
    FakeWNet& fake = *g_active.load();
    std::lock_guard lock(fake.mutex);
    const QByteArray key(name);
    fake.cancels.push_back({key, flags, force});
    if (fake.refusals.contains(key))
        return fake.refusals.value(key);
    const auto before = fake.resources.size();
    std::erase_if(fake.resources, [&key](const FakeWNet::Resource& resource) {
        return resource.localName.isEmpty() ? resource.remoteName == key : resource.localName == key;
    });
    return fake.resources.size() < before ? NO_ERROR : ERROR_NOT_CONNECTED;
}

} // namespace

FakeWNet::~FakeWNet()
{
    FakeWNet* self = this;
    g_active.compare_exchange_strong(self, nullptr);
}

void FakeWNet::Register(PlatformModules& modules)
{
    g_active = this;
    ModuleEntries::Register(modules, WNetEntries{.WNetOpenEnumA = &WNetOpenEnumA,
                                                 .WNetEnumResourceA = &WNetEnumResourceA,
                                                 .WNetCloseEnum = &WNetCloseEnum,
                                                 .WNetCancelConnection2A = &WNetCancelConnection2A});
}
