#pragma once

#include "tools/ScanAddress.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

// Echo requests of one family for a whole scan over one socket: a datagram
// ICMP socket where the system allows it, a raw one otherwise. Each request
// carries its own sequence number, and a reply (or an error message quoting
// the request) is matched on it and on the address it concerns.
class ScanEcho
{
public:
    enum class Sent
    {
        Sent,     // under way: Receive will tell, or the caller's deadline
        Silent,   // the system refused this address (no route, broadcast ...)
        Shortage, // no socket or buffer for now: try again later
        Failed,   // no echo socket can be had at all; Error() says why
    };

    explicit ScanEcho(ScanAddress::Family family);
    ~ScanEcho();
    ScanEcho(const ScanEcho&) = delete;
    ScanEcho& operator=(const ScanEcho&) = delete;

    // Opens the socket the first time it is called with success. `opened`
    // is set when this call opened it, so that the caller can watch it.
    Sent Send(const ScanAddress& address, quint64 key, bool& opened);
    int Descriptor() const { return m_fd; }
    int Error() const { return m_error; }

    // Reads all that is waiting, from the error queue too; appends the keys
    // answered, with true for an echo reply, false for an error message.
    void Receive(std::vector<std::pair<quint64, bool>>& answers);
    // The request of `key` is no longer waited for.
    void Forget(quint64 key);

private:
    struct Pending
    {
        quint64 key;
        ScanAddress address;
    };

    bool Open();
    void Match(std::uint16_t sequence, const ScanAddress& concerning, bool reply,
               std::vector<std::pair<quint64, bool>>& answers);
    // False once nothing more is waiting.
    bool ReadMessage(bool errorQueue, std::vector<std::pair<quint64, bool>>& answers);

    const ScanAddress::Family m_family;
    int m_fd = -1;
    bool m_raw = false;
    int m_error = 0;
    std::uint16_t m_id = 0;
    std::uint16_t m_nextSequence = 0;
    std::unordered_map<std::uint16_t, Pending> m_pending; // by sequence
    std::unordered_map<quint64, std::uint16_t> m_sequences; // by key
};
