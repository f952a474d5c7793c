#include "util/StringTable.h"

#include <QtTest>

class TestStringTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void idsAreUniqueAndEveryOneIsFound();
    void lanManagerMessagesFillTheirRange();
    void socketErrorTextsAreExactlyTheFifty();
    void numberedFamiliesHaveNoHoles();
    void exactTexts_data();
    void exactTexts();
    void dialogTexts_data();
    void dialogTexts();
};

void TestStringTable::idsAreUniqueAndEveryOneIsFound()
{
    const QList<int> ids = StringIds();
    QVERIFY(!ids.isEmpty());
    for (qsizetype i = 1; i < ids.size(); ++i)
        QVERIFY2(ids[i - 1] < ids[i], qPrintable(QStringLiteral("id %1 out of order or repeated").arg(ids[i])));
    // Every entry of every section is reachable by lookup and has a text.
    for (int id : ids) {
        QVERIFY2(HasString(id), qPrintable(QString::number(id)));
        QVERIFY2(!LoadString(id).isEmpty(), qPrintable(QString::number(id)));
    }
}

void TestStringTable::lanManagerMessagesFillTheirRange()
{
    int count = 0;
    for (int id = 2100; id <= 2700; ++id) {
        if (HasString(id)) {
            QVERIFY2(id >= 2102 && id <= 2693, qPrintable(QString::number(id)));
            QVERIFY2(LoadString(id).endsWith(QLatin1Char('.')) || LoadString(id).endsWith(QLatin1Char(':')),
                     qPrintable(QString::number(id)));
            ++count;
        }
    }
    QCOMPARE(count, 291);
}

void TestStringTable::socketErrorTextsAreExactlyTheFifty()
{
    const QList<int> expected = {10004, 10009, 10013, 10014, 10022, 10024, 10035, 10036, 10037, 10038,
                                 10039, 10040, 10041, 10042, 10043, 10044, 10045, 10046, 10047, 10048,
                                 10049, 10050, 10051, 10052, 10053, 10054, 10055, 10056, 10057, 10058,
                                 10059, 10060, 10061, 10062, 10063, 10064, 10065, 10066, 10067, 10068,
                                 10069, 10070, 10071, 10091, 10092, 10093, 11001, 11002, 11003, 11004};
    QList<int> found;
    for (int id = 10000; id <= 11999; ++id) {
        if (HasString(id))
            found.append(id);
    }
    QCOMPARE(found, expected);
}

// Pages compute these ids from a platform value (51410 + interface type,
// 51472 + route protocol, 51600 + status index), so a hole would show a
// blank cell and an extra entry would give a text to a value that has none.
void TestStringTable::numberedFamiliesHaveNoHoles()
{
    struct Family
    {
        int before, first, last, after;
    };
    const Family families[] = {
        {51410, 51411, 51442, 51443}, // interface types 1 to 32
        {51472, 51473, 51486, 51487}, // route protocols 1 to 14
        {51600, 51601, 51624, 51625}, // echo status 0, -1, 11001 to 11022
        {51510, 51511, 51522, 51523}, // TCP states 1 to 12
    };
    for (const Family& f : families) {
        QVERIFY2(!HasString(f.before), qPrintable(QString::number(f.before)));
        QVERIFY2(!HasString(f.after), qPrintable(QString::number(f.after)));
        for (int id = f.first; id <= f.last; ++id)
            QVERIFY2(HasString(id), qPrintable(QString::number(id)));
    }
}

void TestStringTable::exactTexts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");

    QTest::newRow("title") << 57344 << "Quillon";
    QTest::newRow("program name") << 128 << "Quillon";
    QTest::newRow("help failure") << 61703 << "Failed to launch help.";
    QTest::newRow("status pane width") << 117 << " ";
    QTest::newRow("padded start") << 132 << "   &Start   ";
    QTest::newRow("padded stop") << 133 << "   &Stop   ";
    QTest::newRow("menu with shortcut") << 57603 << "&Save...\tCtrl+S";
    QTest::newRow("go to heading") << 32854 << "LAN Resource";
    QTest::newRow("range message") << 61714 << "Please enter an integer between %1 and %2.";
    QTest::newRow("close file, double blank") << 160
        << "Some of the users have opened the file. Closing the current file  may cause these users loss of "
           "data.\n\nAre you sure you want to close the current file?";
    QTest::newRow("disconnect, blank before break") << 161
        << "Disconnect this connection may result in loss your data. \n\nAre you sure you want to disconnect the "
           "current connection?";
    QTest::newRow("echo status 11001") << 51603 << "ip buf too_small";
    QTest::newRow("unknown echo status") << 51629 << "unknown  msg returned";
    QTest::newRow("interface type 19") << 51429 << "E1  -- European Equiv. of T-1";
    QTest::newRow("interface type 32") << 51442 << "Rrame-Relay";
    QTest::newRow("forwarding typo") << 62201 << "Forwding Enabled";
    QTest::newRow("computer typo") << 62204 << "Number of IP Address on Ccomputer";
    QTest::newRow("established typo") << 62309 << "Current Establised Connections";
    QTest::newRow("parameter column") << 51400 << "Parameter";
    QTest::newRow("route protocol 2") << 51474 << "local";
    QTest::newRow("server type bit 0x40000000") << 51359 << "Servers maintained by the browser";
    QTest::newRow("tcp state 9") << 51520 << "Closing";
    QTest::newRow("lan 2102") << 2102 << "The workstation driver is not installed.";
    QTest::newRow("lan 2114") << 2114 << "The Server service is not started.";
    QTest::newRow("lan 2221") << 2221 << "The user name could not be found.";
    QTest::newRow("lan 2250") << 2250 << "The network connection could not be found.";
    QTest::newRow("lan 2310") << 2310 << "This shared resource does not exist.";
    QTest::newRow("lan 2312") << 2312 << "A session does not exist with that computer name.";
    QTest::newRow("lan 2314") << 2314 << "There is not an open file with that identification number.";
    QTest::newRow("socket 11001") << 11001 << "Host not found";
    QTest::newRow("socket 10065") << 10065 << "No Route to Host";
    QTest::newRow("unknown") << 23 << "";
    QTest::newRow("zero") << 0 << "";
    QTest::newRow("negative") << -1 << "";
    QTest::newRow("gap among lan codes") << 2108 << "";
    QTest::newRow("lan range edge") << 2100 << "";
    QTest::newRow("past the last id") << 99999 << "";
}

void TestStringTable::exactTexts()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    QCOMPARE(LoadString(id), text);
    QCOMPARE(HasString(id), !text.isEmpty());
}

void TestStringTable::dialogTexts_data()
{
    QTest::addColumn<int>("dialog");
    QTest::addColumn<int>("control");
    QTest::addColumn<QString>("text");

    // Control 1024 carries three different labels in three dialogs.
    QTest::newRow("connection host name") << 137 << 1024 << "&Host Name";
    QTest::newRow("ping/trace host name") << 138 << 1024 << "Display &Host Name:";
    QTest::newRow("scanner host name") << 140 << 1024 << "&Host Name:";
    QTest::newRow("remove vs description") << 140 << 1038 << "&Remove";
    QTest::newRow("port dialog description") << 142 << 1038 << "&Description:";
    QTest::newRow("escaped ampersand") << 139 << 1045 << "&Path && Name:";
    QTest::newRow("parameter typo") << 139 << 1039 << "P&rarameter:";
    QTest::newRow("line break") << 137 << 1030 << "Exclude &IP Address\nFrom 0.0.0.0 to 127.0.0.1";
    QTest::newRow("caption") << 157 << 0 << "Normal";
    QTest::newRow("last entry") << 157 << 1091 << "&Dynamic refresh period";
    QTest::newRow("unknown control") << 157 << 1024 << "";
    QTest::newRow("unknown dialog") << 999 << 0 << "";
}

void TestStringTable::dialogTexts()
{
    QFETCH(int, dialog);
    QFETCH(int, control);
    QFETCH(QString, text);
    QCOMPARE(LoadDialogText(dialog, control), text);
}

QTEST_GUILESS_MAIN(TestStringTable)
#include "tst_stringtable.moc"
