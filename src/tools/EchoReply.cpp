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
    // The access layer sends size modulo 65536 and sizes the reply by that.
    , m_buffer(sizeof(ICMP_ECHO_REPLY) + (size & 0xFFFF))
{
}

EchoReply EchoSender::Send(IPAddr destination, BYTE ttl)
{
    auto* record = reinterpret_cast<ICMP_ECHO_REPLY*>(m_buffer.data());
    *record = ICMP_ECHO_REPLY{};
    record->Status = kNotSent;
    IP_OPTION_INFORMATION options{ttl, 0, 0, 0, 0};
    LinuxIcmp::SetThreadCancel(m_cancel);
    const DWORD result = m_ipHelper.EchoRequest(destination, m_buffer.data(), m_timeout, m_size,
                                                ttl != 0 ? &options : nullptr);
    LinuxIcmp::SetThreadCancel(-1);
    EchoReply reply;
    if (result == 0 && record->Status == LinuxIcmp::kCancelled) {
        reply.cancelled = true;
        reply.status = IP_REQ_TIMED_OUT;
        return reply;
    }
    if (record->Status == kNotSent) {
        reply.handleError = std::max<DWORD>(result, 1);
        reply.status = IP_GENERAL_FAILURE;
        return reply;
    }
    reply.status = record->Status;
    reply.answered = result > 0;
    if (reply.answered) {
        reply.address = record->Address;
        reply.roundTripTime = record->RoundTripTime;
        reply.dataSize = record->DataSize;
        reply.ttl = record->Options.Ttl;
    }
    return reply;
}
