// The Adapter page on a machine whose adapter has only IPv6: here a fresh
// network namespace with one veth end configured for IPv6 alone and the
// other end with nothing but its link.
#include "ListedPage.h"
#include "PageTreeText.h"

#include "netstack/AdaptersPage.h"
#include "netstack/IpHelper.h"

#include <QtTest>

#include <sched.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

class TestIpv6Adapter : public QObject
{
    Q_OBJECT

public:
    explicit TestIpv6Adapter(QString setupError)
        : m_setupError(std::move(setupError))
    {
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_setupError.isEmpty(), qPrintable(m_setupError)); }

    // Listed with its IPv6 addresses and router and empty IPv4 rows; an
    // adapter with only the link-local address every link has is not.
    void ipv6OnlyAdapterIsListed()
    {
        auto page = ListedPage<AdaptersPage>(IpHelper::Instance());
        RowTree tree;
        QVERIFY(page->BuildPass(tree));
        const QStringList lines = TreeLines(tree);
        QCOMPARE(lines.size(), 1 + 13 + 3);
        QVERIFY2(!lines.join(u'\n').contains(QLatin1String("a6b")), qPrintable(lines.join(u'\n')));
        for (const char* line :
             {".Adapter Name|a6a", ".Current IP Address|", ".Subnet Mask|", ".Default Gateway|",
              ".IPv6 Address|2001:db8:9::5/64", ".IPv6 Address|fe80::5/64", ".IPv6 Default Gateway|2001:db8:9::1"})
            QVERIFY2(lines.contains(QLatin1String(line)), line);
    }

private:
    QString m_setupError;
};

int main(int argc, char** argv)
{
    // Before any thread, so that every thread of the test sees this network.
    QString setupError;
    if (unshare(CLONE_NEWNET) != 0)
        setupError =
            QStringLiteral("unshare(CLONE_NEWNET): %1 (run as root)").arg(QString::fromLocal8Bit(strerror(errno)));
    // Link-local addresses of our own choosing, not made from the address.
    else if (std::system("ip link set lo up && ip link add a6a type veth peer name a6b"
                         " && ip link set a6a addrgenmode none && ip link set a6b addrgenmode none"
                         " && ip link set a6a up && ip link set a6b up"
                         " && ip -6 addr add fe80::5/64 dev a6a nodad && ip -6 addr add fe80::6/64 dev a6b nodad"
                         " && ip -6 addr add 2001:db8:9::5/64 dev a6a nodad"
                         " && ip -6 route add default via 2001:db8:9::1 dev a6a")
             != 0)
        setupError = QStringLiteral("the namespace's links could not be made");
    QCoreApplication app(argc, argv);
    TestIpv6Adapter test(setupError);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ipv6adapter.moc"
