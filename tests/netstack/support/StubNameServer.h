#pragma once

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

// A name server on 127.0.0.1:53 of the test's own network namespace that
// answers reverse (PTR) questions from its table, after a delay or never;
// every other name does not exist. A resolv.conf of the test's own points
// there (PrivateResolver.h).
class StubNameServer
{
public:
    StubNameServer() = default;
    StubNameServer(const StubNameServer&) = delete;
    StubNameServer& operator=(const StubNameServer&) = delete;
    ~StubNameServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
    }

    // Empty, or what failed.
    QString Start()
    {
        m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(53);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return QStringLiteral("name server socket: %1").arg(strerror(errno));
        m_thread = std::thread([this] { Serve(); });
        return {};
    }

    // `address` in network byte order.
    void Answer(quint32 address, const QByteArray& host, std::chrono::milliseconds delay = std::chrono::milliseconds(0))
    {
        std::lock_guard lock(m_mutex);
        m_rules[ReverseName(address)] = {host, delay, false};
    }
    void Answer(const char* address, const QByteArray& host,
                std::chrono::milliseconds delay = std::chrono::milliseconds(0))
    {
        Answer(Ipv4(address), host, delay);
    }

    void NeverAnswer(quint32 address)
    {
        std::lock_guard lock(m_mutex);
        m_rules[ReverseName(address)] = {{}, {}, true};
    }
    void NeverAnswer(const char* address) { NeverAnswer(Ipv4(address)); }

    // How often the address's name was asked for.
    int Questions(quint32 address)
    {
        std::lock_guard lock(m_mutex);
        return int(m_asked.count(ReverseName(address)));
    }

private:
    struct Rule
    {
        QByteArray host;
        std::chrono::milliseconds delay;
        bool silent;
    };
    struct Reply
    {
        std::chrono::steady_clock::time_point due;
        QByteArray bytes;
        sockaddr_in to;
    };

    static quint32 Ipv4(const char* text)
    {
        in_addr address{};
        inet_pton(AF_INET, text, &address);
        return address.s_addr;
    }

    static QByteArray ReverseName(quint32 address)
    {
        const auto* bytes = reinterpret_cast<const quint8*>(&address);
        return QByteArray::number(bytes[3]) + '.' + QByteArray::number(bytes[2]) + '.' + QByteArray::number(bytes[1])
               + '.' + QByteArray::number(bytes[0]) + ".in-addr.arpa";
    }

    static QByteArray EncodeName(const QByteArray& name)
    {
        QByteArray out;
        for (const QByteArray& label : name.split('.'))
            out += char(label.size()) + label;
        return out + '\0';
    }

    // The reply to one query, or nothing for one to leave unanswered.
    std::optional<Reply> Handle(const QByteArray& query, const sockaddr_in& from)
    {
        if (query.size() < 12)
            return std::nullopt;
        QByteArray name;
        qsizetype at = 12;
        while (at < query.size() && query[at] != 0) {
            const int length = quint8(query[at]);
            name += (name.isEmpty() ? "" : ".") + query.mid(at + 1, length).toLower();
            at += 1 + length;
        }
        const qsizetype questionEnd = at + 5;
        if (questionEnd > query.size())
            return std::nullopt;
        std::lock_guard lock(m_mutex);
        m_asked.insert(name);
        const auto rule = m_rules.find(name);
        if (rule != m_rules.end() && rule->second.silent)
            return std::nullopt;
        const bool found = rule != m_rules.end();
        QByteArray reply = query.left(questionEnd);
        reply[2] = char(0x81);                // an answer, recursion desired
        reply[3] = char(found ? 0x80 : 0x83); // recursion available; no error or no such name
        reply[6] = 0;
        reply[7] = found ? 1 : 0;
        reply[8] = reply[9] = reply[10] = reply[11] = 0;
        if (found) {
            const QByteArray data = EncodeName(rule->second.host);
            reply += QByteArray("\xC0\x0C\x00\x0C\x00\x01\x00\x00\x00\x3C", 10);
            reply += char(data.size() >> 8);
            reply += char(data.size() & 0xFF);
            reply += data;
        }
        const auto delay = found ? rule->second.delay : std::chrono::milliseconds(0);
        return Reply{std::chrono::steady_clock::now() + delay, reply, from};
    }

    void Serve()
    {
        std::vector<Reply> pending;
        while (!m_stop) {
            pollfd fd{m_socket, POLLIN, 0};
            ::poll(&fd, 1, 10);
            if (fd.revents & POLLIN) {
                QByteArray query(512, '\0');
                sockaddr_in from{};
                socklen_t length = sizeof from;
                const ssize_t size = ::recvfrom(m_socket, query.data(), size_t(query.size()), 0,
                                                reinterpret_cast<sockaddr*>(&from), &length);
                if (size > 0) {
                    query.truncate(size);
                    if (std::optional<Reply> reply = Handle(query, from))
                        pending.push_back(*reply);
                }
            }
            const auto now = std::chrono::steady_clock::now();
            std::erase_if(pending, [this, now](const Reply& reply) {
                if (reply.due > now)
                    return false;
                ::sendto(m_socket, reply.bytes.constData(), size_t(reply.bytes.size()), 0,
                         reinterpret_cast<const sockaddr*>(&reply.to), sizeof reply.to);
                return true;
            });
        }
    }

    int m_socket = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::map<QByteArray, Rule> m_rules;
    std::multiset<QByteArray> m_asked;
};
