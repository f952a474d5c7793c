#include "tools/TraceHop.h"

namespace {

bool Shows(DWORD handleError, IP_STATUS status)
{
    return handleError == 0 && (status == IP_SUCCESS || status == IP_TTL_EXPIRED_TRANSIT);
}

} // namespace

bool ShowsAddress(const EchoReply& reply)
{
    return reply.answered && Shows(reply.handleError, reply.status);
}

bool TraceHop::ShowsAddress() const
{
    return Shows(handleError, status);
}

QString TraceHop::FailureText() const
{
    EchoReply reply;
    reply.status = status;
    reply.handleError = handleError;
    return reply.FailureText();
}

void HopTally::Add(int index, const EchoReply& reply)
{
    ++m_added;
    // Only hops that are probed pay for the list.
    if (m_replies.empty())
        m_replies.resize(std::size_t(m_requests));
    m_replies[std::size_t(index)] = reply;
    if (index == m_requests - 1)
        m_last = reply;
    if (!reply.answered)
        return;
    m_sum += reply.roundTripTime;
    ++m_answers;
    if (index > m_lastAnsweredIndex) {
        m_lastAnsweredIndex = index;
        m_lastAnswered = reply;
    }
}

TraceHop HopTally::Result() const
{
    TraceHop hop;
    hop.status = m_last.status;
    hop.handleError = m_last.handleError;
    // A request without an answer leaves the reply record's address and
    // size as the hop's previous answer wrote them.
    hop.answered = m_answers != 0;
    hop.address = m_lastAnswered.address;
    hop.dataSize = m_lastAnswered.dataSize;
    hop.roundTripTime = m_answers != 0 ? DWORD(m_sum / m_answers) : 0;
    hop.replies = m_replies;
    return hop;
}
