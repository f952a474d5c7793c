#include "tools/EchoReply.h"

#include "netstack/IpHelper.h"
#include "platform/LinuxIcmp.h"
#include "util/ErrorReport.h"

#include <algorithm>

namespace {

// No status the echo module writes: left in the record, it tells that the
// access layer could not open a handle and returned the system error.
constexpr IP_STATUS kNotSent = 0xFFFFFFFE;

} // namespace

QString EchoReply::FailureText() const
{
    if (handleError != 0)
        return ErrorMessageText(int(handleError));
    QString text;
    IpHelper::StatusText(text, int(status));
    return text;
}

EchoSender::EchoSender(const IpHelper& ipHelper, DWORD timeout, DWORD size, int cancel)
    : m_ipHelper(ipHelper)
    , m_timeout(timeout)
    , m_size(size)
    , m_cancel(cancel)
    // The access layer sends size modulo 65536 and sizes the reply by that;
    // room for the larger, IPv6, record.
    , m_buffer(sizeof(ICMPV6_ECHO_REPLY) + (size & 0xFFFF))
{
}

EchoReply EchoSender::Send(const EchoAddress& destination, BYTE ttl)
{
    auto* record = reinterpret_cast<ICMP_ECHO_REPLY*>(m_buffer.data());
    auto* record6 = reinterpret_cast<ICMPV6_ECHO_REPLY*>(m_buffer.data());
    ULONG& status = destination.ipv6 ? record6->Status : record->Status;
    if (destination.ipv6)
        *record6 = ICMPV6_ECHO_REPLY{};
    else
        *record = ICMP_ECHO_REPLY{};
    status = kNotSent;
    IP_OPTION_INFORMATION options{ttl, 0, 0, 0, 0};
    IP_OPTION_INFORMATION* sent = ttl != 0 ? &options : nullptr;
    LinuxIcmp::SetThreadCancel(m_cancel);
    LinuxIcmp::TakeRoundTripMicros(); // an earlier request's
    const DWORD result =
        destination.ipv6
            ? m_ipHelper.Echo6Request(destination.v6, destination.scope, m_buffer.data(), m_timeout, m_size, sent)
            : m_ipHelper.EchoRequest(destination.v4, m_buffer.data(), m_timeout, m_size, sent);
    LinuxIcmp::SetThreadCancel(-1);
    EchoReply reply;
    if (result == 0 && status == LinuxIcmp::kCancelled) {
        reply.cancelled = true;
        reply.status = IP_REQ_TIMED_OUT;
        return reply;
    }
    if (status == kNotSent) {
        reply.handleError = std::max<DWORD>(result, 1);
        reply.status = IP_GENERAL_FAILURE;
        return reply;
    }
    reply.status = status;
    reply.answered = result > 0;
    if (!reply.answered)
        return reply;
    if (destination.ipv6) {
        reply.address = EchoAddress::Ipv6(record6->Address, record6->ScopeId);
        reply.roundTripTime = record6->RoundTripTime;
        reply.dataSize = record6->DataSize;
        reply.ttl = record6->HopLimit;
    } else {
        reply.address = record->Address;
        reply.roundTripTime = record->RoundTripTime;
        reply.dataSize = record->DataSize;
        reply.ttl = record->Options.Ttl;
    }
    reply.roundTripMicros = LinuxIcmp::TakeRoundTripMicros().value_or(reply.roundTripTime * 1000);
    return reply;
}
