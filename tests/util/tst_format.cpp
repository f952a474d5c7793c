#include "util/Format.h"
#include "util/TerminalText.h"

#include <QtTest>

#include <cstring>

class TestFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ipAddress_data()
    {
        QTest::addColumn<QByteArray>("memory");
        QTest::addColumn<QString>("expected");
        QTest::newRow("private") << QByteArray("\xC0\xA8\x00\x01", 4) << "192.168.0.1";
        QTest::newRow("order") << QByteArray("\x01\x02\x03\x04", 4) << "1.2.3.4";
        QTest::newRow("zero") << QByteArray(4, '\0') << "0.0.0.0";
        QTest::newRow("broadcast") << QByteArray(4, '\xFF') << "255.255.255.255";
        QTest::newRow("inner zeros") << QByteArray("\x0A\x64\x09\xFA", 4) << "10.100.9.250";
    }
    void ipAddress()
    {
        QFETCH(QByteArray, memory);
        QFETCH(QString, expected);
        quint32 address = 0;
        std::memcpy(&address, memory.constData(), sizeof address);
        QCOMPARE(FormatIpAddress(address), expected);
    }

    void hardwareAddress_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<quint32>("length");
        QTest::addColumn<QString>("expected");
        const QByteArray mac("\x00\xA0\xC9\x14\xC8\x29\x77\x88", 8);
        QTest::newRow("six") << mac << 6u << "00-A0-C9-14-C8-29";
        QTest::newRow("upper-case") << QByteArray("\xab\xcd\xef", 3) << 3u << "AB-CD-EF";
        // The first byte is written whatever the length says.
        QTest::newRow("length 1") << QByteArray("\x7F\x01", 2) << 1u << "7F";
        QTest::newRow("length 0") << QByteArray("\x7F\x01", 2) << 0u << "7F";
    }
    void hardwareAddress()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(quint32, length);
        QFETCH(QString, expected);
        QCOMPARE(FormatHardwareAddress(reinterpret_cast<const quint8*>(buffer.constData()), length), expected);
    }

    void hardwareAddressBlock()
    {
        QCOMPARE(FormatHardwareAddress(QByteArray("\x00\x1B\x21", 3)), "00-1B-21");
        QCOMPARE(FormatHardwareAddress(QByteArray()), "00");
    }

    void thousands_data()
    {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << 0u << "0";
        QTest::newRow("999") << 999u << "999";
        QTest::newRow("1000") << 1000u << "1,000";
        QTest::newRow("99999") << 99999u << "99,999";
        QTest::newRow("100000") << 100000u << "100,000";
        QTest::newRow("1234567") << 1234567u << "1,234,567";
        QTest::newRow("max") << 4294967295u << "4,294,967,295";
    }
    void thousands()
    {
        QFETCH(quint32, value);
        QFETCH(QString, expected);
        QCOMPARE(FormatThousands(value), expected);
    }

    void duration_data()
    {
        QTest::addColumn<qint32>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << 0 << "00:00:00";
        QTest::newRow("3725") << 3725 << "01:02:05";
        QTest::newRow("59") << 59 << "00:00:59";
        QTest::newRow("hours unbounded") << 360000 << "100:00:00";
        QTest::newRow("max") << 2147483647 << "596523:14:07";
    }
    void duration()
    {
        QFETCH(qint32, seconds);
        QFETCH(QString, expected);
        QCOMPARE(FormatDuration(seconds), expected);
    }

    void hasNoLetters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("address") << "10.0.0.1" << true;
        QTest::newRow("host") << "host1" << false;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("punctuation") << "1-2_3 :/" << true;
        QTest::newRow("non-latin letter") << QString::fromUtf8("192.168.0.\xC3\xA9") << false;
        QTest::newRow("letter beyond basic plane") << QString::fromUtf8("1.\xF0\x9D\x90\x80") << false;
    }
    void hasNoLetters()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(HasNoLetters(text), expected);
    }

    // What a terminal would act on is shown, not obeyed; the rest passes.
    void terminalText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "eth0    192.168.0.1" << "eth0    192.168.0.1";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("line ends and tabs") << "a\tb\r\nc\nd" << "a\tb\r\nc\nd";
        QTest::newRow("window title") << "\x1B]0;owned\x07" "eth0" << "\\x1B]0;owned\\x07eth0";
        QTest::newRow("clear screen") << "Debian\x1B[2J\x1B[H" << "Debian\\x1B[2J\\x1B[H";
        QTest::newRow("C1 introducer") << QString::fromUtf16(u"a\u009B2Jb") << "a\\x9B2Jb";
        QTest::newRow("carriage return alone") << "eth0\rfake" << "eth0\\x0Dfake";
        QTest::newRow("CR before CR LF") << "a\r\r\n" << "a\\x0D\r\n";
        QTest::newRow("NUL and DEL") << QString(QStringLiteral("a") + QChar(0) + QString::fromUtf16(u"b\u007F")) << "a\\x00b\\x7F";
        QTest::newRow("backslash cannot fake an escape") << "br\\x1B" << "br\\\\x1B";
        QTest::newRow("direction override") << QString::fromUtf16(u"abc\u202Edef") << "abc\\u202Edef";
        QTest::newRow("tag character") << QString::fromUcs4(U"x\U000E0041") << "x\\U000E0041";
        QTest::newRow("letters and symbols") << QString::fromUtf8("h\xC3\xB4te \xE2\x86\x92 \xF0\x9F\x98\x80 \xEF\xBF\xBD")
                                             << QString::fromUtf8("h\xC3\xB4te \xE2\x86\x92 \xF0\x9F\x98\x80 \xEF\xBF\xBD");
    }
    void terminalText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(TerminalText(text), shown);
    }
};

QTEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
