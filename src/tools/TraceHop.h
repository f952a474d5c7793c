#pragma once

#include "tools/EchoReply.h"

#include <vector>

// A router's time exceeded or the destination's echo: an answer that shows
// its address and time. Anything else (silence, a refusal) shows why.
bool ShowsAddress(const EchoReply& reply);

// One probed hop of a trace: the fields of its last reply, and the mean
// round-trip time over the requests that got an answer (a request without
// one has no time to add).
struct TraceHop
{
    EchoAddress address;
    IP_STATUS status = IP_SUCCESS;
    DWORD roundTripTime = 0;
    WORD dataSize = 0;
    DWORD handleError = 0;
    bool answered = false; // by at least one of the hop's requests
    std::vector<EchoReply> replies; // each request's, in the order sent

    // As ShowsAddress of the hop's last reply.
    bool ShowsAddress() const;
    bool Reached(const EchoAddress& destination) const { return answered && address == destination; }
    QString FailureText() const;
};

// Gathers the replies of one hop's requests, in whatever order they end, into
// what the hop shows as if they had been sent one after another.
class HopTally
{
public:
    explicit HopTally(int requests = 0) : m_requests(requests) {}

    // `index`: the request's place in the hop's order (0 = sent first).
    void Add(int index, const EchoReply& reply);
    bool Complete() const { return m_added == m_requests; }
    TraceHop Result() const;

private:
    int m_requests;
    int m_added = 0;
    quint64 m_sum = 0;
    DWORD m_answers = 0;
    int m_lastAnsweredIndex = -1;
    EchoReply m_lastAnswered;
    EchoReply m_last; // of the request sent last
    std::vector<EchoReply> m_replies; // by request, sized at the first
};
