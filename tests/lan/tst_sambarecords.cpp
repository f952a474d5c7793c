#include "platform/SambaShares.h"
#include "platform/SambaState.h"

#include <QTest>

// The SMB server's own reports as the LAN module reads them: forms a
// running server produces only in rare states.
class TestSambaRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A server no client ever reached has no open-files key; the share's
    // root opened as "." is the share's path; the RPC id keeps 32 bits.
    void status()
    {
        QVERIFY(!SambaState::Parse("smbstatus only works as root!"));
        QVERIFY(!SambaState::Parse(R"({"timestamp": "x"})"));
        const auto fresh = SambaState::Parse(R"({"sessions": {}, "tcons": {}})");
        QVERIFY(fresh && fresh->opens.isEmpty());

        const auto state = SambaState::Parse(R"({"sessions": {"7": {"session_id": "7", "server_id": {"pid": "70000"},
            "username": "ann", "remote_machine": "10.0.0.2"}}, "tcons": {},
            "open_files": {"/srv/d/.": {"service_path": "/srv/d", "filename": ".", "opens": {
                "70000/5": {"server_id": {"pid": "70000"}, "uid": 1000, "share_file_id": "5",
                            "access_mask": {"hex": "0x00120089"}}}},
              "/srv/d/a b": {"service_path": "/srv/d/", "filename": "a b", "opens": {
                "70000/6": {"server_id": {"pid": "70000"}, "uid": 1000, "share_file_id": "6",
                            "access_mask": {"hex": "0x00000006"}}}}}})");
        QVERIFY(state);
        QCOMPARE(state->opens.size(), 2);
        QCOMPARE(state->opens[0].path, QString("/srv/d"));
        QCOMPARE(state->opens[1].path, QString("/srv/d/a b"));
        QCOMPARE(state->opens[0].accessMask, 0x00120089u);
        QCOMPARE(state->opens[0].FileId(), quint32((70000ull << 16) | 5));
        QCOMPARE(state->SessionByPid(70000)->userName, QString("ann"));
    }

    // Numbers outside what a field holds read as 0, never converted out of
    // range (UBSan stops the test on a float cast overflow).
    void numbersOutOfRange_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<qint64>("pid");
        QTest::addColumn<quint32>("uid");
        QTest::newRow("minus one") << QByteArray("-1") << qint64(0) << 0u;
        QTest::newRow("1e20") << QByteArray("1e20") << qint64(0) << 0u;
        QTest::newRow("2^64") << QByteArray("18446744073709551616") << qint64(0) << 0u;
        QTest::newRow("not whole") << QByteArray("1.5") << qint64(0) << 0u;
        QTest::newRow("past 32 bits") << QByteArray("4294967296") << qint64(0) << 0u;
        QTest::newRow("largest uid") << QByteArray("4294967295") << qint64(0) << 4294967295u;
        QTest::newRow("largest pid") << QByteArray("2147483647") << qint64(2147483647) << 2147483647u;
        QTest::newRow("as a string") << QByteArray("\"-1\"") << qint64(0) << 0u;
    }
    void numbersOutOfRange()
    {
        QFETCH(QByteArray, number);
        QFETCH(qint64, pid);
        QFETCH(quint32, uid);
        const QByteArray json = R"({"sessions": {"1": {"session_id": "1", "server_id": {"pid": N}}}, "tcons": {
            "2": {"service": "s", "session_id": "1", "server_id": {"pid": N}}},
            "open_files": {"/f": {"service_path": "/", "filename": "f", "opens": {"x": {
                "server_id": {"pid": N}, "uid": N, "share_file_id": N, "access_mask": {"hex": N}}}}}})";
        const auto state = SambaState::Parse(QByteArray(json).replace("N", number));
        QVERIFY(state);
        QCOMPARE(state->sessions.value(0).pid, pid);
        QCOMPARE(state->connections.value(0).pid, pid);
        QCOMPARE(state->opens.value(0).pid, pid);
        QCOMPARE(state->opens.value(0).uid, uid);
    }

    // The checker prints only settings that differ from their defaults.
    void configuration()
    {
        const SambaShares::Configuration plain = SambaShares::ParseConfiguration("[global]\n\tworkgroup = X\n"
                                                                                  "[ro]\n\tpath = /srv/ro\n");
        QVERIFY(plain.userShares);
        QCOMPARE(plain.userSharePath, QString("/var/lib/samba/usershares"));
        QCOMPARE(plain.shares.size(), 1);
        QVERIFY(plain.shares[0].readOnly);

        const SambaShares::Configuration c = SambaShares::ParseConfiguration(
            "# Global parameters\n[global]\n\tusershare max shares = 10\n\tusershare path = /u\n"
            "[rw]\n\tcomment = a = b\n\tread only = No\n[w]\n\twriteable = yes\n[lp]\n\tprintable = Yes\n");
        QVERIFY(c.userShares);
        QCOMPARE(c.userSharePath, QString("/u"));
        QCOMPARE(c.shares.size(), 3);
        QCOMPARE(c.shares[0].comment, QString("a = b"));
        QVERIFY(!c.shares[0].readOnly && !c.shares[1].readOnly);
        QVERIFY(c.shares[2].printable);
        QVERIFY(!SambaShares::ParseConfiguration("[global]\n\tusershare max shares = 0\n").userShares);
    }

    void userShare_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("full control") << QByteArray("#VERSION 2\npath=/p\ncomment=c\nusershare_acl=S-1-1-0:F,\n"
                                                    "sharename=Docs\n")
                                      << "Docs" << false;
        QTest::newRow("read only") << QByteArray("path=/p\nusershare_acl=S-1-1-0:R,\n") << "docs" << true;
        QTest::newRow("other name ignored") << QByteArray("usershare_acl=S-1-1-0:D,S-1-5-32-544:f,\nsharename=x\n")
                                            << "docs" << false;
    }
    void userShare()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        QFETCH(bool, readOnly);
        const SambaShare share = SambaShares::ParseUserShare("docs", text);
        QCOMPARE(share.name, name);
        QCOMPARE(share.readOnly, readOnly);
    }
};

QTEST_GUILESS_MAIN(TestSambaRecords)
#include "tst_sambarecords.moc"
