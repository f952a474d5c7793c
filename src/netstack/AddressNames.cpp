#include "netstack/AddressNames.h"

#include "netstack/IpHelper.h"
#include "netstack/Ipv6Text.h"
#include "util/Format.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Entry
{
    QString name; // empty: the lookup failed
    Clock::time_point expires;
};

} // namespace

// Lives as long as the object or any lookup thread, whichever is last.
struct AddressNames::Shared
{
    Shared(Lookup lookupFunction, Lookup6 lookup6Function, Limits limitValues)
        : lookup(std::move(lookupFunction)), lookup6(std::move(lookup6Function)), limits(limitValues)
    {
    }

    QString Resolve(const Key& key) const
    {
        if (key.size() == sizeof(quint32)) {
            quint32 address;
            std::memcpy(&address, key.data(), sizeof address);
            return lookup ? lookup(address) : QString();
        }
        IN6_ADDR address;
        std::memcpy(address.u, key.data(), sizeof address.u);
        return lookup6 ? lookup6(address) : QString();
    }

    // Room for one more: expired entries go first, then those closest to
    // expiring, down to three quarters of the limit so this stays rare.
    void MakeRoom(Clock::time_point now)
    {
        std::erase_if(known, [now](const auto& item) { return item.second.expires <= now; });
        const std::size_t target = std::size_t(limits.keptAddresses) * 3 / 4;
        if (known.size() < std::size_t(limits.keptAddresses))
            return;
        std::vector<std::pair<Clock::time_point, Key>> byExpiry;
        byExpiry.reserve(known.size());
        for (const auto& [address, entry] : known)
            byExpiry.emplace_back(entry.expires, address);
        const auto cut = byExpiry.begin() + std::ptrdiff_t(known.size() - target);
        std::nth_element(byExpiry.begin(), cut, byExpiry.end());
        for (auto it = byExpiry.begin(); it != cut; ++it)
            known.erase(it->second);
    }

    void Store(const Key& address, const QString& name)
    {
        const Clock::time_point now = Clock::now();
        if (!known.contains(address) && known.size() >= std::size_t(limits.keptAddresses))
            MakeRoom(now);
        known[address] = {name, now + (name.isEmpty() ? limits.failureLifetime : limits.nameLifetime)};
    }

    const Lookup lookup;
    const Lookup6 lookup6;
    const Limits limits;
    std::atomic<quint64> arrivals{0};

    std::mutex mutex;
    std::condition_variable answered; // an address left `asked`
    std::unordered_map<Key, Entry> known;
    std::deque<Key> waiting;
    std::unordered_set<Key> asked; // waiting or being looked up
    int workers = 0;
    bool closed = false;
};

AddressNames::AddressNames(const IpHelper& ipHelper, Limits limits)
    : AddressNames(
          [canResolve = ipHelper.CanResolve()](quint32 address) {
              return canResolve ? IpHelper::ReverseName(address) : QString();
          },
          [canResolve = ipHelper.CanResolve()](const IN6_ADDR& address) {
              return canResolve ? IpHelper::ReverseName(address) : QString();
          },
          limits)
{
}

AddressNames::AddressNames(Lookup lookup, Limits limits) : AddressNames(std::move(lookup), Lookup6(), limits) {}

AddressNames::AddressNames(Lookup lookup, Lookup6 lookup6, Limits limits)
    : m_shared(std::make_shared<Shared>(std::move(lookup), std::move(lookup6), limits))
{
}

AddressNames::~AddressNames()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->closed = true;
    m_shared->waiting.clear();
}

QString AddressNames::NameOrNumber(quint32 address)
{
    const QString number = FormatIpAddress(address);
    if (address == 0)
        return number;
    return NameOrNumber(Key(reinterpret_cast<const char*>(&address), sizeof address), number);
}

QString AddressNames::NameOrNumber(const IN6_ADDR& address, DWORD scopeId)
{
    const QString number = Ipv6Text::Format(address, scopeId);
    if (Ipv6Text::IsUnspecified(address))
        return number;
    // A mapped address is the IPv4 host's: one name for both.
    if (Ipv6Text::IsV4Mapped(address)) {
        quint32 v4;
        std::memcpy(&v4, address.u + 12, sizeof v4);
        return NameOrNumber(v4);
    }
    return NameOrNumber(Key(reinterpret_cast<const char*>(address.u), sizeof address.u), number);
}

QString AddressNames::NameOrNumber(const Key& address, const QString& number)
{
    Shared& shared = *m_shared;
    std::lock_guard lock(shared.mutex);
    QString shown = number;
    if (const auto it = shared.known.find(address); it != shared.known.end()) {
        // An expired name is still shown while it is looked up again.
        if (!it->second.name.isEmpty())
            shown = it->second.name;
        if (it->second.expires > Clock::now())
            return shown;
    }
    if (!shared.asked.contains(address) && shared.waiting.size() < std::size_t(shared.limits.waitingAddresses)) {
        shared.waiting.push_back(address);
        shared.asked.insert(address);
    }
    if (!shared.waiting.empty() && shared.workers < shared.limits.lookupsInFlight) {
        try {
            std::thread(Work, m_shared).detach();
            ++shared.workers;
        } catch (const std::system_error&) {
            // No thread now: a later call starts one.
        }
    }
    return shown;
}

quint64 AddressNames::Arrivals() const
{
    return m_shared->arrivals.load();
}

bool AddressNames::WaitUntilAnswered(std::chrono::steady_clock::time_point deadline) const
{
    Shared& shared = *m_shared;
    std::unique_lock lock(shared.mutex);
    return shared.answered.wait_until(lock, deadline, [&shared] { return shared.asked.empty(); });
}

void AddressNames::Work(const std::shared_ptr<Shared>& shared)
{
    for (;;) {
        Key address;
        {
            std::lock_guard lock(shared->mutex);
            if (shared->closed || shared->waiting.empty()) {
                --shared->workers;
                return;
            }
            address = shared->waiting.front();
            shared->waiting.pop_front();
        }
        const QString name = shared->Resolve(address);
        std::lock_guard lock(shared->mutex);
        shared->asked.erase(address);
        shared->answered.notify_all();
        if (shared->closed)
            continue;
        shared->Store(address, name);
        if (!name.isEmpty())
            ++shared->arrivals;
    }
}
