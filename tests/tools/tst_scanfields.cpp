// The view's From and To fields: IPv4 typed as before, IPv6 beside it.
#include "tools/gui/AddressField.h"

#include <QTest>

class TestScanFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("dotted") << "10.0.0.5" << "10.0.0.5" << QVariant(0x0A000005u);
        QTest::newRow("dots supplied after three digits") << "1921680012" << "192.168.001.2" << QVariant(0xC0A80102u);
        QTest::newRow("blank numbers read 0") << "10..7" << "10..7" << QVariant(0x0A000700u);
        QTest::newRow("octet above 255 refused") << "10.0.0.256" << "10.0.0.25" << QVariant(0x0A000019u);
        QTest::newRow("other letters refused") << "10.x0.1.2" << "10.0.1.2" << QVariant(0x0A000102u);
        QTest::newRow("IPv6") << "2001:db8::1" << "2001:db8::1" << QVariant("2001:db8::1");
        QTest::newRow("IPv6 from a letter") << "fe80::a" << "fe80::a" << QVariant("fe80::a");
        QTest::newRow("IPv6 with a dotted tail") << "::ffff:10.0.0.1" << "::ffff:10.0.0.1"
                                                 << QVariant("::ffff:10.0.0.1");
        QTest::newRow("IPv6 not yet whole") << "2001:db8:" << "2001:db8:" << QVariant("2001:db8:");
        QTest::newRow("IPv6 with a zone") << "fe80::1%lo" << "fe80::1%lo" << QVariant("fe80::1%lo");
        QTest::newRow("zone by index, dotted name") << "fe80::1%eth0.100" << "fe80::1%eth0.100"
                                                    << QVariant("fe80::1%eth0.100");
        QTest::newRow("space and slash in a zone refused") << "fe80::1%l o/" << "fe80::1%lo" << QVariant("fe80::1%lo");
        QTest::newRow("zone longer than a name refused")
            << "fe80::1%abcdefghijklmnopq" << "fe80::1%abcdefghijklmno" << QVariant("fe80::1%abcdefghijklmno");
        QTest::newRow("no zone on IPv4") << "10.0.0.1%lo" << "10.0.0.1" << QVariant(0x0A000001u);
    }

    void typing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QVariant, value);
        AddressField field(nullptr, AddressField::Families::Both);
        QTest::keyClicks(&field, typed);
        QCOMPARE(field.text(), shown);
        QCOMPARE(field.Value(), value);
    }

    // A last address below the first is raised to it within one family;
    // a mixed pair is left for the scan to refuse.
    void keepOrdered_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("shown");
        QTest::newRow("IPv4") << "10.0.0.20" << "10.0.0.5" << "10.0.0.20";
        QTest::newRow("IPv4 in order") << "10.0.0.5" << "10.0.0.20" << "10.0.0.20";
        QTest::newRow("IPv6") << "2001:db8::9" << "2001:db8::2" << "2001:db8::9";
        QTest::newRow("IPv6 in order") << "2001:db8::2" << "2001:db8::9" << "2001:db8::9";
        QTest::newRow("mixed") << "2001:db8::9" << "10.0.0.1" << "10.0.0.1";
        QTest::newRow("link-local, the last taking the first's zone") << "fe80::9%lo" << "fe80::2" << "fe80::9%lo";
        QTest::newRow("beyond 16 bits left for the scan") << "2001:db8::1:9" << "2001:db8::2" << "2001:db8::2";
    }

    void keepOrdered()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, shown);
        AddressField from(nullptr, AddressField::Families::Both);
        AddressField to(nullptr, AddressField::Families::Both);
        from.setText(first);
        to.setText(last);
        AddressField::KeepOrdered(from, to);
        QCOMPARE(to.text(), shown);
    }
};

QTEST_MAIN(TestScanFields)
#include "tst_scanfields.moc"
