#include "platform/ResolvConf.h"

#include <arpa/inet.h>

ResolvConf ResolvConf::Parse(QByteArrayView text)
{
    ResolvConf conf;
    QByteArray search;
    for (const QByteArray& rawLine : text.toByteArray().split('\n')) {
        const QList<QByteArray> words = rawLine.simplified().split(' ');
        if (words.size() < 2 || words[0].startsWith('#') || words[0].startsWith(';'))
            continue;
        if (words[0] == "nameserver") {
            in_addr address;
            if (inet_pton(AF_INET, words[1].constData(), &address) == 1)
                conf.nameServers.append(address.s_addr);
        } else if (words[0] == "domain") {
            conf.domain = words[1];
        } else if (words[0] == "search" && search.isEmpty()) {
            search = words[1];
        }
    }
    if (conf.domain.isEmpty())
        conf.domain = search;
    return conf;
}
