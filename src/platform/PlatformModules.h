#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <memory>
#include <mutex>
#include <type_traits>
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

// A module's entry table is a struct of its entry points (function pointers)
// with the module's name as `kModuleName` and a `ForEach(entries, visit)`
// that calls `visit(exportedName, entryPoint)` for every one, in binding
// order, while `visit` answers true. That one table drives the module's
// registrations (the system's and the tests') and its binding.
namespace ModuleEntries {

// How many entry points the table's ForEach visits.
template <typename Entries>
constexpr std::size_t Count()
{
    Entries entries{};
    std::size_t count = 0;
    Entries::ForEach(entries, [&count](const char*, auto&) {
        ++count;
        return true;
    });
    return count;
}

template <typename Entries>
constexpr void CheckTable()
{
    static_assert(Count<Entries>() * sizeof(ProcAddress) == sizeof(Entries),
                  "every entry point of the struct is visited by its ForEach");
}

// Adds the entry points of `entries` to a registered module (a second
// table of the same module).
template <typename Entries>
void Add(PlatformModule& module, const Entries& entries)
{
    CheckTable<Entries>();
    Entries::ForEach(entries, [&module](const char* name, auto function) {
        module.Add(name, reinterpret_cast<ProcAddress>(function));
        return true;
    });
}

// Registers the module under its name with the entry points of `entries`.
template <typename Entries>
PlatformModule& Register(PlatformModules& modules, const Entries& entries)
{
    PlatformModule& module = modules.Register(Entries::kModuleName);
    Add(module, entries);
    return module;
}

// Binds the entry points in order and stops at the first that is missing
// (with the module or the entry point missing in LastError); those from it
// on stay empty. True when every one is bound.
template <typename Entries>
bool Bind(const PlatformModules& modules, Entries& entries)
{
    CheckTable<Entries>();
    const PlatformModule* module = modules.LoadModule(Entries::kModuleName);
    return module && Entries::ForEach(entries, [&](const char* name, auto& function) {
        function = modules.GetProc<std::remove_reference_t<decltype(function)>>(module, name);
        return function != nullptr;
    });
}

template <typename Entries>
bool IsComplete(const Entries& entries)
{
    return Entries::ForEach(entries, [](const char*, auto function) { return function != nullptr; });
}

} // namespace ModuleEntries
