#pragma once

#include "platform/WNetApi.h"

#include <QByteArray>
#include <QHash>

#include <mutex>
#include <vector>

class PlatformModules;

// A test stand-in for the network-provider module: the connections a test
// sets, handed out at most `perCall` records per enumeration call, and
// cancellations that remove them the way the provider's do. One fake is
// active at a time; lock `mutex` to change it while a page reads it.
class FakeWNet
{
public:
    FakeWNet() = default;
    ~FakeWNet();
    FakeWNet(const FakeWNet&) = delete;
    FakeWNet& operator=(const FakeWNet&) = delete;

    // Registers the module under its name, this fake active.
    void Register(PlatformModules& modules);

    struct Resource
    {
        QByteArray localName; // empty: a connection without a local name
        QByteArray remoteName;
        QByteArray comment;
        QByteArray provider;
    };
    struct Call
    {
        DWORD count;
        DWORD bufferSize;
    };
    struct Cancel
    {
        QByteArray name;
        DWORD flags;
        BOOL force;
    };

    std::mutex mutex;
    std::vector<Resource> resources;
    DWORD perCall = 0xFFFFFFFF;
    // Non-zero: WNetOpenEnumA fails with it.
    DWORD openStatus = 0;
    // Answers to WNetCancelConnection2A by name, in place of cancelling.
    QHash<QByteArray, DWORD> refusals;

    std::vector<Call> enumCalls;
    std::vector<Cancel> cancels;
    int openHandles = 0;
};
