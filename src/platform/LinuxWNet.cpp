#include "platform/LinuxWNet.h"

#include "platform/MountRemoval.h"
#include "platform/NetworkMounts.h"
#include "platform/PlatformModules.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

struct Enumeration
{
    QList<NetworkMount> mounts;
    qsizetype next = 0;
};

std::size_t StringSize(const QByteArray& text)
{
    return std::size_t(text.size()) + 1;
}

std::size_t RecordSize(const NetworkMount& mount)
{
    return sizeof(NETRESOURCEA) + (mount.localName.isEmpty() ? 0 : StringSize(mount.localName))
         + StringSize(mount.remoteName) + (mount.comment.isEmpty() ? 0 : StringSize(mount.comment))
         + StringSize(mount.provider);
}

// Records from the front of the buffer, their strings from its end.
class BlockWriter
{
public:
    BlockWriter(void* buffer, std::size_t size) : m_bytes(static_cast<char*>(buffer)), m_stringsEnd(size) {}

    bool Fits(const NetworkMount& mount) const { return m_recordsEnd + RecordSize(mount) <= m_stringsEnd; }

    void Write(const NetworkMount& mount)
    {
        NETRESOURCEA record{RESOURCE_CONNECTED, RESOURCETYPE_DISK, RESOURCEDISPLAYTYPE_SHARE,
                            RESOURCEUSAGE_CONNECTABLE, nullptr, nullptr, nullptr, nullptr};
        if (!mount.localName.isEmpty())
            record.lpLocalName = Place(mount.localName);
        record.lpRemoteName = Place(mount.remoteName);
        if (!mount.comment.isEmpty())
            record.lpComment = Place(mount.comment);
        record.lpProvider = Place(mount.provider);
        std::memcpy(m_bytes + m_recordsEnd, &record, sizeof record);
        m_recordsEnd += sizeof record;
    }

private:
    char* Place(const QByteArray& text)
    {
        m_stringsEnd -= StringSize(text);
        std::memcpy(m_bytes + m_stringsEnd, text.constData(), StringSize(text));
        return m_bytes + m_stringsEnd;
    }

    char* m_bytes;
    std::size_t m_recordsEnd = 0;
    std::size_t m_stringsEnd;
};

} // namespace

void LinuxWNet::Register(PlatformModules& modules)
{
    ModuleEntries::Register(modules, WNetEntries{.WNetOpenEnumA = &WNetOpenEnumA,
                                                 .WNetEnumResourceA = &WNetEnumResourceA,
                                                 .WNetCloseEnum = &WNetCloseEnum,
                                                 .WNetCancelConnection2A = &WNetCancelConnection2A});
}

DWORD LinuxWNet::WNetOpenEnumA(DWORD scope, DWORD, DWORD, NETRESOURCEA* container, HANDLE* handle)
{
    if (!handle)
        return EINVAL;
    *handle = nullptr;
    if (scope != RESOURCE_CONNECTED || container)
        return EOPNOTSUPP;
    auto enumeration = std::make_unique<Enumeration>();
    if (!NetworkMounts::Read(enumeration->mounts))
        return ENOENT;
    *handle = enumeration.release();
    return NO_ERROR;
}

DWORD LinuxWNet::WNetEnumResourceA(HANDLE handle, DWORD* count, void* buffer, DWORD* bufferSize)
{
    if (!handle || !count || *count == 0 || !buffer || !bufferSize)
        return EINVAL;
    auto* enumeration = static_cast<Enumeration*>(handle);
    if (enumeration->next >= enumeration->mounts.size())
        return ERROR_NO_MORE_ITEMS;
    BlockWriter writer(buffer, *bufferSize);
    DWORD written = 0;
    while (written < *count && enumeration->next < enumeration->mounts.size()
           && writer.Fits(enumeration->mounts[enumeration->next])) {
        writer.Write(enumeration->mounts[enumeration->next++]);
        ++written;
    }
    if (written == 0) {
        *bufferSize = DWORD(RecordSize(enumeration->mounts[enumeration->next]));
        return ERROR_MORE_DATA;
    }
    *count = written;
    return NO_ERROR;
}

DWORD LinuxWNet::WNetCloseEnum(HANDLE handle)
{
    if (!handle)
        return EINVAL;
    delete static_cast<Enumeration*>(handle);
    return NO_ERROR;
}

DWORD LinuxWNet::WNetCancelConnection2A(const char* name, DWORD, BOOL force)
{
    if (!name || !*name)
        return EINVAL;
    QList<NetworkMount> mounts;
    if (!NetworkMounts::Read(mounts))
        return ENOENT;
    // The last of the mounts on one mount point is the one on top.
    for (auto mount = mounts.crbegin(); mount != mounts.crend(); ++mount) {
        if (mount->localName == name)
            return DWORD(MountRemoval::Unmount(*mount, force != FALSE));
    }
    return ERROR_NOT_CONNECTED;
}
