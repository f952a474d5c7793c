#include "core/Profile.h"
#include "tools/PortList.h"
#include "tools/ScanSettings.h"

#include <QSettings>
#include <QTest>

namespace {

const QString kSection = QString::fromLatin1(ScanSettings::kSection);

using Items = QList<PortList::Item>;

PortList::Item Port(quint16 port, quint8 protocol, const char* description, bool scan)
{
    return {{port, protocol, QString::fromUtf8(description)}, scan};
}

QByteArray Records(const Items& items)
{
    QByteArray bytes;
    for (const PortList::Item& item : items)
        bytes += item.entry.ToRecord();
    return bytes;
}

QByteArray Flags(std::initializer_list<qint32> flags)
{
    QByteArray bytes;
    for (qint32 flag : flags)
        bytes.append(reinterpret_cast<const char*>(&flag), sizeof flag); // the machine is little-endian
    return bytes;
}

Items Loaded()
{
    PortList list;
    list.SetItems({Port(1, 0, "placeholder", true)});
    list.Load(kSection);
    return list.Items();
}

} // namespace

class TestPortList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QSettings(Profile::kOrganization, Profile::kApplication).clear(); }

    void recordLayout()
    {
        const PortEntry entry{0x1234, PortEntry::kUdp, QStringLiteral("HTTP")};
        const QByteArray record = entry.ToRecord();
        QCOMPARE(record.size(), 260);
        QCOMPARE(record.left(7), QByteArray("\x34\x12\x01HTTP", 7));
        QCOMPARE(record.mid(7), QByteArray(253, '\0'));
        QCOMPARE(PortEntry::FromRecord(record.constData()), entry);
    }

    // 256 bytes of text at most, so the terminator always fits, and never
    // half a character.
    void longDescriptionsAreCutWhole()
    {
        const PortEntry ascii{1, PortEntry::kTcp, QString(300, u'x')};
        QCOMPARE(PortEntry::FromRecord(ascii.ToRecord().constData()).description, QString(256, u'x'));
        const PortEntry wide{1, PortEntry::kTcp, QString(200, QChar(0x00E9))}; // two bytes each in UTF-8
        const QByteArray record = wide.ToRecord();
        QCOMPARE(record.at(259), '\0');
        QCOMPARE(PortEntry::FromRecord(record.constData()).description, QString(128, QChar(0x00E9)));
    }

    void defaults()
    {
        QCOMPARE(PortList::Defaults(), (Items{Port(21, 0, "FTP", true), Port(23, 0, "TELNET", true),
                                              Port(25, 0, "SMTP", true), Port(80, 0, "HTTP", true),
                                              Port(110, 0, "POP3", true)}));
    }

    void loadRules_data()
    {
        const Items three{Port(7, 0, "Echo", true), Port(53, 1, "DNS", false), Port(8080, 0, "Proxy", true)};
        QTest::addColumn<QVariant>("count"); // invalid: not stored
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<Items>("expected");
        QTest::newRow("never stored") << QVariant() << QByteArray() << QByteArray() << PortList::Defaults();
        QTest::newRow("count 0") << QVariant(0) << Records(three) << Flags({1, 0, 1}) << Items{};
        QTest::newRow("negative count") << QVariant(-2) << QByteArray() << QByteArray() << Items{};
        QTest::newRow("3 with 520 bytes of records") << QVariant(3) << Records(three).left(520) << Flags({1, 0, 1})
                                                     << PortList::Defaults();
        QTest::newRow("3 with 2 flags") << QVariant(3) << Records(three) << Flags({1, 0}) << PortList::Defaults();
        QTest::newRow("3 without flags") << QVariant(3) << Records(three) << QByteArray() << PortList::Defaults();
        QTest::newRow("3 stored") << QVariant(3) << Records(three) << Flags({1, 0, 1}) << three;
        // Only 1 means probe.
        QTest::newRow("flag 2") << QVariant(1) << Records({three[0]}) << Flags({2}) << Items{Port(7, 0, "Echo", false)};
    }

    void loadRules()
    {
        QFETCH(QVariant, count);
        QFETCH(QByteArray, info);
        QFETCH(QByteArray, flags);
        QFETCH(Items, expected);
        if (count.isValid())
            Profile::WriteInt(kSection, QStringLiteral("PortsNumber"), count.toInt());
        if (!info.isEmpty())
            Profile::WriteBinary(kSection, QStringLiteral("PortsInfo"), info);
        if (!flags.isEmpty())
            Profile::WriteBinary(kSection, QStringLiteral("PortIsScan"), flags);
        QCOMPARE(Loaded(), expected);
    }

    void savedListLoadsBackExactly()
    {
        const Items three{Port(21, 0, "FTP", true), Port(161, 1, "SNMP, public", false),
                          Port(65535, 0, "Top \xC3\xA9", true)};
        PortList written;
        written.SetItems(three);
        written.Save(kSection);
        QCOMPARE(Profile::GetInt(kSection, QStringLiteral("PortsNumber"), -9), 3);
        QCOMPARE(Profile::GetBinary(kSection, QStringLiteral("PortsInfo")), Records(three));
        QCOMPARE(Profile::GetBinary(kSection, QStringLiteral("PortIsScan")), Flags({1, 0, 1}));
        QCOMPARE(Loaded(), three);
    }

    void emptyListIsStoredAsNone()
    {
        PortList written;
        written.Save(kSection);
        QCOMPARE(Profile::GetInt(kSection, QStringLiteral("PortsNumber"), -9), 0);
        QCOMPARE(Profile::GetBinary(kSection, QStringLiteral("PortsInfo")), QByteArray());
        QCOMPARE(Loaded(), Items{});
    }

    void indexOutsideTheListFails()
    {
        PortList list;
        list.SetItems({Port(80, 0, "HTTP", false)});
        QCOMPARE(list.Count(), 1);
        QCOMPARE(list.Entry(0)->description, QStringLiteral("HTTP"));
        QCOMPARE(list.IsScanned(0), std::optional<bool>(false));
        QVERIFY(!list.Entry(1));
        QVERIFY(!list.IsScanned(-1));
    }

    void settingsDefaultsAndRoundTrip()
    {
        ScanSettings settings;
        settings.Load();
        QCOMPARE(settings.TimeOut(), 500u);
        QVERIFY(!settings.ShowHostName() && !settings.ShowAliveHostOnly() && !settings.ScanPorts());
        settings.SetShowAliveHostOnly(true);
        settings.SetTimeOut(0);
        settings.SetScanPorts(true);
        settings.Save();
        ScanSettings again;
        again.Load();
        QCOMPARE(again.TimeOut(), 0u);
        QVERIFY(!again.ShowHostName() && again.ShowAliveHostOnly() && again.ScanPorts());
    }
};

QTEST_GUILESS_MAIN(TestPortList)
#include "tst_portlist.moc"
