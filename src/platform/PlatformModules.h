#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <memory>
#include <mutex>
#include <vector>

// Platform modules registered by name, whose entry points are looked up by
// name, the way optional system libraries are loaded at run time. A test can
// build its own set, with fakes, or hide a module or a single entry point.
using ProcAddress = void (*)();

class PlatformModule
{
public:
    void Add(const QByteArray& entryName, ProcAddress address);
    ProcAddress Find(const QByteArray& entryName) const;
    void Hide(const QByteArray& entryName);

private:
    QHash<QByteArray, ProcAddress> m_entries;
};

class PlatformModules
{
public:
    // The process's set: the Linux implementations under their module names.
    static PlatformModules& System();

    PlatformModules() = default;
    PlatformModules(const PlatformModules&) = delete;
    PlatformModules& operator=(const PlatformModules&) = delete;

    // Adds (or replaces) a module and returns it for its entry points.
    PlatformModule& Register(const QByteArray& name);
    void Hide(const QByteArray& name);
    void HideEntry(const QByteArray& name, const QByteArray& entryName);

    // Null with LastError ENOENT when no such module is registered.
    const PlatformModule* LoadModule(const QByteArray& name) const;
    // Null with LastError ENOSYS when the module lacks the entry point.
    ProcAddress GetProcAddress(const PlatformModule* module, const QByteArray& entryName) const;

    template <typename Function>
    Function GetProc(const PlatformModule* module, const QByteArray& entryName) const
    {
        return reinterpret_cast<Function>(GetProcAddress(module, entryName));
    }

private:
    mutable std::mutex m_mutex;
    QHash<QByteArray, PlatformModule*> m_byName;
    // Modules live as long as the set: handles given out stay valid even when
    // a test hides or replaces the module afterwards.
    std::vector<std::unique_ptr<PlatformModule>> m_modules;
};
