#include "platform/DeviceText.h"

#include <QTest>

// Names and descriptions of devices as the records carry them.
class TestDeviceText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escaped_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("ascii") << QByteArray("eth0") << QByteArray("eth0");
        QTest::newRow("utf-8 kept") << QByteArray("w\xc3\xa4n\xf0\x9f\x93\xa1") << QByteArray("w\xc3\xa4n\xf0\x9f\x93\xa1");
        QTest::newRow("stray bytes differ") << QByteArray("q\xff") << QByteArray("q\\xff");
        QTest::newRow("another stray byte") << QByteArray("q\xfe") << QByteArray("q\\xfe");
        QTest::newRow("backslash") << QByteArray("q\\xff") << QByteArray("q\\x5cxff");
        QTest::newRow("cut short") << QByteArray("a\xc3") << QByteArray("a\\xc3");
        QTest::newRow("overlong") << QByteArray("\xc0\xaf") << QByteArray("\\xc0\\xaf");
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << QByteArray("\\xed\\xa0\\x80");
        QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << QByteArray("\\xf4\\x90\\x80\\x80");
    }

    void escaped()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, text);
        QCOMPARE(DeviceText::Escaped(raw), text);
        QVERIFY(QUtf8StringView(text).isValidUtf8());
    }

    void prefix_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("most");
        QTest::addColumn<QByteArray>("prefix");
        QTest::newRow("fits") << QByteArray("eth0") << 255 << QByteArray("eth0");
        QTest::newRow("ascii cut") << QByteArray("eth0") << 3 << QByteArray("eth");
        QTest::newRow("two-byte character kept whole") << QByteArray("ab\xc3\xa4") << 3 << QByteArray("ab");
        QTest::newRow("four-byte character") << QByteArray("a\xf0\x9f\x93\xa1") << 4 << QByteArray("a");
        QTest::newRow("escape kept whole") << QByteArray("ab\\xff") << 5 << QByteArray("ab");
        QTest::newRow("escape fits") << QByteArray("ab\\xff") << 6 << QByteArray("ab\\xff");
    }

    void prefix()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, most);
        QFETCH(QByteArray, prefix);
        QCOMPARE(DeviceText::Prefix(text, most).toByteArray(), prefix);
    }
};

QTEST_GUILESS_MAIN(TestDeviceText)
#include "tst_devicetext.moc"
