#pragma once

#include "platform/IpHelperRecords.h"

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class IpHelper;

// How much AddressNames does at once and how long it keeps what it learnt.
struct AddressNameLimits
{
    int lookupsInFlight = 4;
    std::chrono::milliseconds nameLifetime = std::chrono::minutes(5);
    std::chrono::milliseconds failureLifetime = std::chrono::minutes(1);
    // Addresses beyond these are not queued or kept; they are asked again on
    // a later pass.
    int waitingAddresses = 4096;
    int keptAddresses = 65536;
};

// Host names of remote addresses for the connection pages. A reverse lookup
// can take seconds (a resolver that does not answer blocks it for its whole
// time-out), so a page's pass never waits for one: it gets the name when it
// is known and the dotted number otherwise, and the lookup runs on a thread
// of its own; the page shows the name from a later pass on. Answers and
// failures are kept for a while, so an address is not looked up on every
// pass. The wildcards 0.0.0.0 and :: are never looked up. Safe to call from
// any thread.
class AddressNames
{
public:
    // A blocking reverse lookup of an address in network byte order: the
    // host name, or an empty text when there is none.
    using Lookup = std::function<QString(quint32 address)>;
    using Lookup6 = std::function<QString(const IN6_ADDR& address)>;

    using Limits = AddressNameLimits;

    // Looks names up as `ipHelper` does; a lookup in progress needs nothing
    // of it, so it may go first.
    explicit AddressNames(const IpHelper& ipHelper, Limits limits = {});
    // Without `lookup6` an IPv6 address keeps its number.
    explicit AddressNames(Lookup lookup, Limits limits = {});
    AddressNames(Lookup lookup, Lookup6 lookup6, Limits limits = {});
    // Never waits: a lookup in progress finishes on its own thread and its
    // answer is dropped.
    ~AddressNames();
    AddressNames(const AddressNames&) = delete;
    AddressNames& operator=(const AddressNames&) = delete;

    // The host name of `address` (network byte order) if known, else its
    // dotted number at once; an address not known yet is queued for lookup.
    QString NameOrNumber(quint32 address);
    // The same for an IPv6 address; its number is its text with the scope.
    QString NameOrNumber(const IN6_ADDR& address, DWORD scopeId = 0);

    // Grows by one each time a name arrives. A pass that saw another value
    // last time knows that some number it showed may now have a name.
    quint64 Arrivals() const;

    // Waits until no address is queued or being looked up, or until
    // `deadline`; false when some lookup is still unanswered then. For a
    // program that shows one pass and ends: the window never waits.
    bool WaitUntilAnswered(std::chrono::steady_clock::time_point deadline) const;

private:
    struct Shared;
    // The address's bytes as they are: 4 of them for IPv4, 16 for IPv6.
    using Key = std::string;
    QString NameOrNumber(const Key& key, const QString& number);
    static void Work(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> m_shared;
};
