#pragma once

#include "platform/IcmpApi.h"

#include <QByteArray>

#include <vector>

class PlatformModules;

// A test stand-in for the echo module: records each request and answers
// with the reply a test sets. One fake is active at a time.
class FakeIcmp
{
public:
    FakeIcmp() = default;
    ~FakeIcmp();
    FakeIcmp(const FakeIcmp&) = delete;
    FakeIcmp& operator=(const FakeIcmp&) = delete;

    // Registers the module under its name, this fake active.
    void Register(PlatformModules& modules);

    struct Request
    {
        IPAddr destination;
        QByteArray data;
        bool hasOptions;
        IP_OPTION_INFORMATION options;
        DWORD replySize;
        DWORD timeout;
        DWORD roundTripBefore; // the reply's round-trip field as the call found it
    };
    std::vector<Request> requests;

    // Non-zero: IcmpCreateFile fails with this error code.
    DWORD createError = 0;
    // Written into the reply record (when it fits) by IcmpSendEcho.
    ICMP_ECHO_REPLY reply{};
    DWORD replyCount = 1;
    int openHandles = 0;
};
