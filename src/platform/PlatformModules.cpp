#include "platform/PlatformModules.h"

#include "platform/LastError.h"
#include "platform/LinuxIcmp.h"
#include "platform/LinuxIpHelper.h"
#include "platform/LinuxNetApi.h"
#include "platform/LinuxWNet.h"

#include <cerrno>

void PlatformModule::Add(const QByteArray& entryName, ProcAddress address)
{
    m_entries.insert(entryName, address);
}

ProcAddress PlatformModule::Find(const QByteArray& entryName) const
{
    return m_entries.value(entryName, nullptr);
}

void PlatformModule::Hide(const QByteArray& entryName)
{
    m_entries.remove(entryName);
}

PlatformModules& PlatformModules::System()
{
    static PlatformModules* modules = [] {
        auto* set = new PlatformModules;
        LinuxIpHelper::Register(*set);
        LinuxIcmp::Register(*set);
        LinuxNetApi::Register(*set);
        LinuxWNet::Register(*set);
        return set;
    }();
    return *modules;
}

PlatformModule& PlatformModules::Register(const QByteArray& name)
{
    std::lock_guard lock(m_mutex);
    m_modules.push_back(std::make_unique<PlatformModule>());
    m_byName.insert(name, m_modules.back().get());
    return *m_modules.back();
}

void PlatformModules::Hide(const QByteArray& name)
{
    std::lock_guard lock(m_mutex);
    m_byName.remove(name);
}

void PlatformModules::HideEntry(const QByteArray& name, const QByteArray& entryName)
{
    std::lock_guard lock(m_mutex);
    if (PlatformModule* module = m_byName.value(name, nullptr))
        module->Hide(entryName);
}

const PlatformModule* PlatformModules::LoadModule(const QByteArray& name) const
{
    std::lock_guard lock(m_mutex);
    const PlatformModule* module = m_byName.value(name, nullptr);
    if (!module)
        LastError::Set(ENOENT);
    return module;
}

ProcAddress PlatformModules::GetProcAddress(const PlatformModule* module, const QByteArray& entryName) const
{
    std::lock_guard lock(m_mutex);
    const ProcAddress address = module ? module->Find(entryName) : nullptr;
    if (!address)
        LastError::Set(ENOSYS);
    return address;
}
