#include "FakeLanModules.h"
#include "LanPageRows.h"
#include "support/RecordedErrors.h"

#include "lan/LanApi.h"
#include "lan/OpenFilesPage.h"
#include "lan/SessionsPage.h"
#include "lan/SharesPage.h"
#include "pages/CommandIds.h"
#include "platform/PlatformModules.h"
#include "platform/SvrApiRecords.h"

#include <QTest>

#include <cerrno>

// The cases name only the record fields they are about.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// The LAN operations over both module variants and the three pages' rows
// and commands, through fake modules serving exact records.
class TestLanApi : public QObject
{
    Q_OBJECT

    std::unique_ptr<PlatformModules> m_modules;

    static void ServeSampleShares()
    {
        FakeLan::TheServer().shares = {
            {.name = "docs", .type = STYPE_DISKTREE, .remark = "Documents", .path = "/srv/docs", .permissions = 0x7F},
            {.name = "laser", .type = STYPE_PRINTQ, .remark = "", .path = "", .permissions = 0x05},
            {.name = "ADMIN$", .type = STYPE_SPECIAL, .remark = "Remote Admin", .path = "/", .permissions = 0},
        };
        FakeLan::TheServer().connections = {{"docs", {"ann", "bob", "cy"}}};
    }

private Q_SLOTS:
    void initTestCase() { m_modules = FakeLan::Modules(); }
    void init()
    {
        FakeLan::Reset();
        LanApi::ForgetReportsOfThisRun();
    }

    // NT records: images by type (flag bit gives 11), permission letters,
    // three connected users under their share; every block freed.
    void ntShares()
    {
        FakeLan::Family nt(2);
        RecordedErrors errors;
        ServeSampleShares();
        auto page = ListedLanPage<SharesPage>(*m_modules);
        QCOMPARE(OnePass(*page), QStringList({"9: /srv/docs | docs | Documents | RWCEDAP",
                                              "> 13: user:ann", "> 13: user:bob", "> 13: user:cy",
                                              "10:  | laser |  | RC", "11: / | ADMIN$ | Remote Admin"}));
        QCOMPARE(FakeLan::TheServer().buffersFreed, 4); // one enumeration, three connection lists
        QVERIFY(errors.Texts().isEmpty());
    }

    // The 9x access flags: 3 depends on the password only when there is one.
    void shareAccess9x_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("text");
        QTest::newRow("read only") << 1 << "" << "Read Only";
        QTest::newRow("full") << 2 << "" << "Full Access";
        QTest::newRow("depends, with password") << 3 << "secret" << "Depend on Password";
        QTest::newRow("depends, none") << 3 << "" << "Full Access";
        QTest::newRow("no flags") << 0 << "" << "";
        QTest::newRow("high bits ignored") << 0x101 << "" << "Read Only";
    }
    void shareAccess9x()
    {
        QFETCH(int, flags);
        QFETCH(QString, password);
        QFETCH(QString, text);
        FakeLan::Family win9x(1);
        FakeLan::TheServer().shares = {{.name = "pub", .type = 0, .remark = "r", .path = "C:\\PUB",
                                        .flags = static_cast<unsigned short>(flags), .rwPassword = password}};
        const LanList<ShareEntry> shares = LanApi::EnumShares(*m_modules);
        QVERIFY(shares.ok);
        QCOMPARE(shares.entries.size(), 1);
        QCOMPARE(shares.entries[0].path, QString("C:\\PUB"));
        QCOMPARE(SharesPage::AccessText(shares.entries[0], LanApi::Variant::Win9x), text);
    }

    // The two-call protocol: nothing to read takes one call; a table that
    // grew between the calls fails the pass with its report; one too big
    // for a 16-bit size is read as far as whole entries fit.
    void twoCallProtocol()
    {
        FakeLan::Family win9x(1);
        RecordedErrors errors;
        QVERIFY(LanApi::EnumSessions(*m_modules).ok);
        QCOMPARE(FakeLan::TheServer().calls9x, 1);

        FakeLan::TheServer().sessions = {{.computer = "PC1", .user = "ann", .count = 2, .time = 5, .idle = 1, .key = 7}};
        FakeLan::TheServer().secondCallStatus = ERROR_MORE_DATA;
        const LanList<SessionEntry> grown = LanApi::EnumSessions(*m_modules);
        QVERIFY(!grown.ok);
        QCOMPARE(grown.status, 234);
        QCOMPARE(errors.Texts().size(), 1);

        FakeLan::TheServer().secondCallStatus = 0;
        FakeLan::TheServer().shares = QList<FakeLan::Share>(200, {.name = "s", .type = 0, .remark = "", .path = "p"});
        const LanList<ShareEntry> many = LanApi::EnumShares(*m_modules);
        QVERIFY(many.ok);
        QCOMPARE(FakeLan::TheServer().lastBufferSize, 117 * LanApi::kShareEntrySize9x);
        QCOMPARE(errors.Texts().size(), 1);
    }

    // Sessions: durations not wrapped at a day, counts with separators, the
    // 9x key as the row's data; the shares under a computer.
    void sessionRows()
    {
        FakeLan::TheServer().sessions = {
            {.computer = "PC1", .user = "ann", .count = 1234, .time = 3725, .idle = 0, .key = 0x12345},
            {.computer = "PC2", .user = "", .count = 0, .time = 25 * 3600, .idle = 61, .key = 0xFFFB}};
        FakeLan::TheServer().connections = {{"\\\\PC1", {"docs", "IPC$"}}};
        for (int family : {1, 2}) {
            FakeLan::Family platform(family);
            auto page = ListedLanPage<SessionsPage>(*m_modules);
            QCOMPARE(OnePass(*page), QStringList({"13: ann | PC1 | 1,234 | 01:02:05 | 00:00:00", "> 9: net:docs",
                                                  "> 9: net:IPC$", "13:  | PC2 | 0 | 25:00:00 | 00:01:01"}));
        }
    }

    // Open files: permission texts and the file id as data.
    void openFileRows()
    {
        FakeLan::Family nt(2);
        FakeLan::TheServer().files = {{.id = 0xA0010003, .permissions = 3, .path = "/srv/a.txt", .user = "ann"},
                                      {.id = 7, .permissions = 0, .path = "/srv/b", .user = "bob"},
                                      {.id = 8, .permissions = 4, .path = "/srv/c", .user = "cy"}};
        auto page = ListedLanPage<OpenFilesPage>(*m_modules);
        QCOMPARE(OnePass(*page), QStringList({"13: /srv/a.txt |  | ann |  Read Write",
                                              "13: /srv/b |  | bob | Depend on share access type",
                                              "13: /srv/c |  | cy |  Create"}));
        FakeLan::Family win9x(1);
        FakeLan::TheServer().files[0].share = "docs";
        const LanList<OpenFileEntry> files = LanApi::EnumOpenFiles(*m_modules);
        QCOMPARE(files.entries.size(), 3);
        QCOMPARE(files.entries[0].shareName, QString("docs"));
        QCOMPARE(files.entries[0].fileId, 0xA0010003u);
    }

    // Deletions in each variant: an empty NT user name passes none, a 9x
    // key text is a signed number; a failing status is reported.
    void deletions()
    {
        RecordedErrors errors;
        {
            FakeLan::Family nt(2);
            QVERIFY(LanApi::DeleteSession(*m_modules, "PC1", ""));
            QVERIFY(LanApi::DeleteSession(*m_modules, "PC1", "ann"));
            QVERIFY(LanApi::DeleteShare(*m_modules, QString(100, u'x')));
            QVERIFY(LanApi::CloseOpenFile(*m_modules, 0xA0010003));
        }
        {
            FakeLan::Family win9x(1);
            QVERIFY(LanApi::DeleteSession(*m_modules, "PC2", "-5"));
            FakeLan::TheServer().failWith = 2310;
            QVERIFY(!LanApi::DeleteShare(*m_modules, "gone"));
        }
        QCOMPARE(FakeLan::TheServer().deletedSessions, QStringList({"PC1|<null>", "PC1|ann", "PC2|-5"}));
        QCOMPARE(FakeLan::TheServer().deletedShares, QStringList({QString(80, u'x'), "gone"}));
        QCOMPARE(FakeLan::TheServer().closedFiles, QList<DWORD>({0xA0010003}));
        QCOMPARE(errors.Texts(), QStringList({"This shared resource does not exist."}));
    }

    // A missing module or entry point fails without a report; a platform
    // that is neither gives empty lists and deletes nothing.
    void missingModulesAndNeither()
    {
        RecordedErrors errors;
        {
            FakeLan::Family win9x(1);
            PlatformModules none;
            QVERIFY(!LanApi::EnumShares(none).ok);
            QVERIFY(!LanApi::DeleteShare(none, "docs"));
            auto modules = FakeLan::Modules();
            modules->HideEntry(SvrApiModule::kModuleName, "NetFileEnum");
            QVERIFY(!LanApi::EnumOpenFiles(*modules).ok);
            QVERIFY(LanApi::EnumSessions(*modules).ok);
        }
        {
            FakeLan::Family nt(2);
            auto modules = FakeLan::Modules();
            modules->HideEntry(NetApiModule::kModuleName, "NetApiBufferFree");
            QVERIFY(!LanApi::EnumShares(*modules).ok);
        }
        QVERIFY(errors.Texts().isEmpty());
        {
            FakeLan::Family neither(std::nullopt);
            ServeSampleShares();
            const LanList<ShareEntry> shares = LanApi::EnumShares(*m_modules);
            QVERIFY(shares.ok && shares.entries.isEmpty());
            QVERIFY(!LanApi::DeleteShare(*m_modules, "docs"));
            QVERIFY(!LanApi::CloseOpenFile(*m_modules, 1));
            QVERIFY(FakeLan::TheServer().deletedShares.isEmpty());
        }
    }

    // A share's connection list that fails leaves that share without
    // children; an enumeration that fails ends the pass; one the rights
    // forbid says so in the page's one row and ends the worker.
    void failures()
    {
        FakeLan::Family nt(2);
        RecordedErrors errors;
        ServeSampleShares();
        auto page = ListedLanPage<SharesPage>(*m_modules);
        bool passed = false;
        FakeLan::TheServer().failWith = 2114;
        QCOMPARE(OnePass(*page, &passed), QStringList({"-1: The Server service is not started."}));
        QVERIFY(passed);
        FakeLan::TheServer().failWith = EIO;
        QVERIFY(OnePass(*page, &passed).isEmpty());
        QVERIFY(!passed);
        QCOMPARE(errors.Texts().size(), 2);

        FakeLan::TheServer().failWith = EACCES;
        TestList list;
        QVERIFY(ShowFirstPass(*page, list));
        QCOMPARE(TreeRows(page->GetDisplayTree()),
                 QStringList({"-1: Reading the local server's shares, sessions and open files needs administrator "
                              "rights."}));
        QCOMPARE(errors.Texts().size(), 3);
        QVERIFY(!page->CanRun(CommandId::kCloseShare, page->GetDisplayTree().GetChildItem(ROW_ROOT)));
    }

    // Without a running server (or without one installed) the box comes
    // once in a run, whichever page is shown first; every showing after
    // that says it in the page's row only. Other failures are reported
    // each time.
    void serverNotRunningReportedOnce_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("not started") << 2114;
        QTest::newRow("not installed") << 2102;
    }
    void serverNotRunningReportedOnce()
    {
        QFETCH(int, status);
        FakeLan::Family nt(2);
        RecordedErrors errors;
        FakeLan::TheServer().failWith = status;
        const QStringList row{"-1: " + ErrorMessageText(status)};
        auto shares = ListedLanPage<SharesPage>(*m_modules);
        auto sessions = ListedLanPage<SessionsPage>(*m_modules);
        auto files = ListedLanPage<OpenFilesPage>(*m_modules);
        for (int showing = 0; showing < 2; ++showing) {
            QCOMPARE(OnePass(*sessions), row);
            QCOMPARE(OnePass(*shares), row);
            QCOMPARE(OnePass(*files), row);
        }
        QCOMPARE(errors.Texts(), QStringList{ErrorMessageText(status)});

        FakeLan::TheServer().failWith = EIO;
        OnePass(*shares);
        OnePass(*shares);
        QCOMPARE(errors.Texts().size(), 3);
        // A close the user asked for always says why it failed.
        FakeLan::TheServer().failWith = status;
        QVERIFY(!LanApi::DeleteShare(*m_modules, "docs"));
        QVERIFY(!LanApi::DeleteShare(*m_modules, "docs"));
        QCOMPARE(errors.Texts().size(), 5);
    }

    // Each page offers its command on its records only (not on a child
    // row), asks its question, and passes the row's name, key or id.
    void commands()
    {
        ServeSampleShares();
        FakeLan::TheServer().sessions = {{.computer = "PC1", .user = "ann", .count = 1, .time = 1, .idle = 0, .key = 0x1FFFB}};
        FakeLan::TheServer().files = {{.id = 0xA0010003, .permissions = 1, .path = "/srv/a", .user = "ann"}};
        FakeLan::TheServer().connections = {{"docs", {"ann"}}, {"\\\\PC1", {"docs"}}};
        TestList list;
        FakeLan::Family win9x(1);

        auto shares = ListedLanPage<SharesPage>(*m_modules);
        QVERIFY(ShowFirstPass(*shares, list));
        RowTree& shareRows = shares->GetDisplayTree();
        RowItem* share = shareRows.GetChildItem(ROW_ROOT);
        RowItem* user = shareRows.GetChildItem(share);
        QVERIFY(user);
        QVERIFY(!shares->CanRun(CommandId::kCloseShare, user));
        QVERIFY(!shares->CanRun(CommandId::kCloseShare, nullptr));
        QVERIFY(!shares->CanRun(CommandId::kCloseSession, share));
        QVERIFY(shares->CanRun(CommandId::kCloseShare, share));
        QCOMPARE(shares->ConfirmTextId(CommandId::kCloseShare, share), 158);
        shares->Run(CommandId::kCloseShare, share);

        auto sessions = ListedLanPage<SessionsPage>(*m_modules);
        QVERIFY(ShowFirstPass(*sessions, list));
        RowItem* session = sessions->GetDisplayTree().GetChildItem(ROW_ROOT);
        QVERIFY(!sessions->CanRun(CommandId::kCloseSession, sessions->GetDisplayTree().GetChildItem(session)));
        QCOMPARE(sessions->ConfirmTextId(CommandId::kCloseSession, session), 159);
        sessions->Run(CommandId::kCloseSession, session);

        auto files = ListedLanPage<OpenFilesPage>(*m_modules);
        QVERIFY(ShowFirstPass(*files, list));
        RowItem* file = files->GetDisplayTree().GetChildItem(ROW_ROOT);
        QCOMPARE(files->ConfirmTextId(CommandId::kCloseFile, file), 160);
        files->Run(CommandId::kCloseFile, file);

        QCOMPARE(FakeLan::TheServer().deletedShares, QStringList({"docs"}));
        // The key's low 16 bits, signed.
        QCOMPARE(FakeLan::TheServer().deletedSessions, QStringList({"PC1|-5"}));
        QCOMPARE(FakeLan::TheServer().closedFiles, QList<DWORD>({0xA0010003}));
    }
};

QTEST_MAIN(TestLanApi)
#include "tst_lanapi.moc"
