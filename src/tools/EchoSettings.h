#pragma once

#include <QString>

#include <atomic>

// The echo values that ping and trace each keep in their own section:
// "TimeOut", "SendBufferSize" and "EchoRequestsNumber". The options page
// sets them on the UI thread while a worker may be reading them; each is a
// value of its own, so no two are ever read or written together.
class EchoSettings
{
public:
    static constexpr int kDefaultTimeOut = 5000;
    static constexpr int kDefaultSendBufferSize = 32;
    static constexpr int kDefaultEchoRequestsNumber = 4;
    // The ranges the options page allows.
    static constexpr int kMinTimeOut = 0;
    static constexpr int kMaxTimeOut = 100000;
    static constexpr int kMinSendBufferSize = 8;
    static constexpr int kMaxSendBufferSize = 65500;
    static constexpr int kMinEchoRequestsNumber = 1;
    static constexpr int kMaxEchoRequestsNumber = 100;

    int TimeOut() const { return m_timeOut.load(); }
    int SendBufferSize() const { return m_sendBufferSize.load(); }
    int EchoRequestsNumber() const { return m_echoRequestsNumber.load(); }
    void SetTimeOut(int ms) { m_timeOut.store(ms); }
    void SetSendBufferSize(int bytes) { m_sendBufferSize.store(bytes); }
    void SetEchoRequestsNumber(int count) { m_echoRequestsNumber.store(count); }

    // A value written by hand outside the options page's range is read as
    // the nearest bound: a count of 2^31 - 1 or a time-out of -1 would
    // otherwise make a run that never ends.
    void Load(const QString& section);
    void Save(const QString& section) const;

private:
    std::atomic<int> m_timeOut{kDefaultTimeOut};
    std::atomic<int> m_sendBufferSize{kDefaultSendBufferSize};
    std::atomic<int> m_echoRequestsNumber{kDefaultEchoRequestsNumber};
};
