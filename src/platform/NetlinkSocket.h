#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <functional>

// One netlink socket and the request/dump exchange over it. Use one per
// thread. Failures come back as errno values; nothing here ends the process.
class NetlinkSocket
{
public:
    explicit NetlinkSocket(int protocol);
    ~NetlinkSocket();
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;

    // 0 when the socket is usable, else the errno of opening it.
    int OpenError() const { return m_openError; }

    // Sends `request` (a complete message; type and payload set by the
    // caller, flags, sequence and port filled in here) as a dump and appends
    // every answer message except the closing DONE to `messages`, back to
    // back as the kernel sent them. A dump the kernel flags as interrupted
    // (the table changed meanwhile) is done again, a few times at most.
    int Dump(QByteArray request, QByteArray& messages);
    // The same without keeping the answers: `each` gets every answer
    // message as it arrives (a view valid during the call), and `restart`
    // runs before a dump is done again, to forget what `each` was given.
    using Each = std::function<void(QByteArrayView message)>;
    int Dump(QByteArray request, const Each& each, const std::function<void()>& restart);

    // Sends `request` with an acknowledgement asked for and returns the
    // kernel's answer: 0 or an errno value.
    int Request(QByteArray request);

private:
    int Send(QByteArray& request, std::uint16_t flags);
    // Reads answers to the request with `sequence` until DONE (dumps) or
    // the acknowledgement (requests).
    int Receive(std::uint32_t sequence, const Each* each, bool& interrupted);

    int m_fd = -1;
    int m_openError = 0;
    std::uint32_t m_portId = 0;
    std::uint32_t m_sequence = 0;
    QByteArray m_buffer;
};
