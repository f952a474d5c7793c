// The remote connections page over exact provider records: its rows, its
// failed passes and Disconnect.
#include "support/RecordedErrors.h"
#include "lan/RemoteConnectionsEntry.h"
#include "lan/RemoteConnectionsPage.h"
#include "pages/CommandIds.h"
#include "pages/PageCatalogue.h"
#include "pages/RowItem.h"
#include "pages/support/TestList.h"
#include "platform/FakeWNet.h"
#include "platform/PlatformModules.h"
#include "util/ErrorReport.h"

#include <QTest>

#include <cerrno>

namespace {

using Resource = FakeWNet::Resource;

const Resource kDrive{"Z:", "//fileserver/public", "Team files", "SMB file sharing (cifs)"};
const Resource kDeviceless{"", "//fileserver/archive", "", "SMB file sharing (cifs)"};
const Resource kNfs{"/mnt/media", "nas:/export/media", "server nas, read-only", "NFS version 4"};

QStringList Rows(PageWorker& page)
{
    auto lock = page.LockUpdate();
    RowTree& tree = page.GetDisplayTree();
    QStringList rows;
    for (RowItem* row = tree.GetChildItem(ROW_ROOT); row; row = tree.GetNextSiblingItem(row)) {
        QStringList cells;
        for (int col = 0; col < tree.GetColumnCount(); ++col)
            cells << tree.GetItemText(row, col);
        rows << QString::number(tree.GetItemImage(row)) + u' ' + cells.join(QStringLiteral(" | "));
    }
    return rows;
}

RowItem* RowAt(PageWorker& page, int index)
{
    auto lock = page.LockUpdate();
    RowTree& tree = page.GetDisplayTree();
    RowItem* row = tree.GetChildItem(ROW_ROOT);
    while (row && index-- > 0)
        row = tree.GetNextSiblingItem(row);
    return row;
}

} // namespace

class TestRemoteConnections : public QObject
{
    Q_OBJECT

    PlatformModules m_modules;
    FakeWNet m_fake;
    PageCatalogue m_catalogue;

    PagePtr MakeShownPage(TestList& list)
    {
        PagePtr page = m_catalogue.Create(kPageRemoteConnections);
        page->SetLimits({100, 20});
        page->Attach(&list);
        return page;
    }

    void SetResources(const std::vector<Resource>& resources)
    {
        std::lock_guard lock(m_fake.mutex);
        m_fake.resources = resources;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fake.Register(m_modules);
        AddRemoteConnectionsPage(m_catalogue, m_modules);
        const PageEntry* entry = m_catalogue.Find(kPageRemoteConnections);
        QVERIFY(entry);
        QCOMPARE(entry->columns, QList<int>({51740, 51741, 51742, 51743}));
        QCOMPARE(entry->commands.size(), 1);
        QCOMPARE(entry->commands[0].id, CommandId::kDisconnectResource);
        QVERIFY(entry->commands[0].toolbar);
    }

    void init()
    {
        std::lock_guard lock(m_fake.mutex);
        m_fake.resources.clear();
        m_fake.perCall = 0xFFFFFFFF;
        m_fake.openStatus = 0;
        m_fake.refusals.clear();
        m_fake.enumCalls.clear();
        m_fake.cancels.clear();
    }

    // In the provider's order, a block at a time, followed pass by pass.
    void rows()
    {
        SetResources({kDrive, kDeviceless, kNfs});
        m_fake.perCall = 2;
        TestList list;
        PagePtr page = MakeShownPage(list);
        const QStringList expected{
            "15 Z: | //fileserver/public | Team files | SMB file sharing (cifs)",
            "9  | //fileserver/archive |  | SMB file sharing (cifs)",
            "15 /mnt/media | nas:/export/media | server nas, read-only | NFS version 4",
        };
        QTRY_COMPARE(Rows(*page), expected);
        {
            std::lock_guard lock(m_fake.mutex);
            // As many as fit in 16 KiB first; then as many as the last call gave.
            QCOMPARE(m_fake.enumCalls[0].count, 0xFFFFFFFFu);
            QCOMPARE(m_fake.enumCalls[0].bufferSize, 16384u);
            QCOMPARE(m_fake.enumCalls[1].count, 2u);
            QCOMPARE(m_fake.enumCalls[2].count, 1u);
            m_fake.resources.erase(m_fake.resources.begin());
        }
        QTRY_COMPARE(Rows(*page), expected.mid(1));
        SetResources({});
        QTRY_COMPARE(Rows(*page), QStringList());
        QTRY_COMPARE(list.GetItemCount(), 0);
        page->Detach();
        QTRY_VERIFY(!page->IsBusy());
        std::lock_guard lock(m_fake.mutex);
        QCOMPARE(m_fake.openHandles, 0);
    }

    // A pass that fails ends the worker quietly; the rows of the last good
    // pass stay.
    void failedPassKeepsRows_data()
    {
        QTest::addColumn<DWORD>("openStatus");
        QTest::addColumn<bool>("oversized");
        QTest::newRow("record larger than the buffer (234)") << DWORD(0) << true;
        QTest::newRow("enumeration not opened") << DWORD(ENOENT) << false;
    }
    void failedPassKeepsRows()
    {
        QFETCH(DWORD, openStatus);
        QFETCH(bool, oversized);
        RecordedErrors errors;
        SetResources({kDrive});
        TestList list;
        PagePtr page = MakeShownPage(list);
        QTRY_COMPARE(Rows(*page).size(), 1);
        {
            std::lock_guard lock(m_fake.mutex);
            m_fake.openStatus = openStatus;
            if (oversized)
                m_fake.resources.push_back({"Y:", "//fileserver/big", QByteArray(20000, 'c'), "SMB"});
        }
        QTRY_VERIFY(!page->IsBusy());
        QCOMPARE(Rows(*page).size(), 1);
        QCOMPARE(list.GetItemCount(), 1);
        QVERIFY(errors.Texts().isEmpty());
        std::lock_guard lock(m_fake.mutex);
        QCOMPARE(m_fake.openHandles, 0);
    }

    void disconnect_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QByteArray>("refused");
        QTest::addColumn<DWORD>("refusal");
        QTest::addColumn<int>("question");
        QTest::addColumn<QList<QByteArray>>("cancelled");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QList<QByteArray>>("left");

        // Rows: Z: //fileserver/public, (none) //fileserver/archive,
        // (none) //fileserver/public.
        QTest::newRow("without a local name: by the remote name")
            << 1 << QByteArray() << DWORD(0) << 161 << QList<QByteArray>{"//fileserver/archive"} << QStringList()
            << QList<QByteArray>{"//fileserver/public", "//fileserver/public"};
        QTest::newRow("with a local name: the device, then the rest of that resource")
            << 0 << QByteArray() << DWORD(0) << 162 << QList<QByteArray>{"Z:", "//fileserver/public"}
            << QStringList() << QList<QByteArray>{"//fileserver/archive"};
        QTest::newRow("refused: said with the system's reason, nothing else tried")
            << 0 << QByteArray("Z:") << DWORD(EPERM) << 162 << QList<QByteArray>{"Z:"}
            << QStringList{"Operation not permitted"}
            << QList<QByteArray>{"//fileserver/public", "//fileserver/archive", "//fileserver/public"};
        QTest::newRow("the rest refused after the device went")
            << 0 << QByteArray("//fileserver/public") << DWORD(EACCES) << 162
            << QList<QByteArray>{"Z:", "//fileserver/public"} << QStringList{"Permission denied"}
            << QList<QByteArray>{"//fileserver/archive", "//fileserver/public"};
        QTest::newRow("gone meanwhile")
            << 1 << QByteArray("//fileserver/archive") << ERROR_NOT_CONNECTED << 161
            << QList<QByteArray>{"//fileserver/archive"} << QStringList{"The network connection could not be found."}
            << QList<QByteArray>{"//fileserver/public", "//fileserver/archive", "//fileserver/public"};
    }
    void disconnect()
    {
        QFETCH(int, selected);
        QFETCH(QByteArray, refused);
        QFETCH(DWORD, refusal);
        QFETCH(int, question);
        QFETCH(QList<QByteArray>, cancelled);
        QFETCH(QStringList, errors);
        QFETCH(QList<QByteArray>, left);

        RecordedErrors sink;
        SetResources({kDrive, kDeviceless, {"", "//fileserver/public", "", "SMB file sharing (cifs)"}});
        if (!refused.isEmpty())
            m_fake.refusals.insert(refused, refusal);
        TestList list;
        PagePtr page = MakeShownPage(list);
        QTRY_COMPARE(Rows(*page).size(), 3);
        const int command = CommandId::kDisconnectResource;
        QVERIFY(!page->CanRun(command, nullptr));
        QVERIFY(!page->CanRun(CommandId::kCloseShare, RowAt(*page, selected)));
        QVERIFY(page->CanRun(command, RowAt(*page, selected)));
        QCOMPARE(page->ConfirmTextId(command, RowAt(*page, selected)), question);
        QCOMPARE(page->Run(command, RowAt(*page, selected)), QString());

        QCOMPARE(sink.Texts(), errors);
        QList<QByteArray> remaining;
        {
            std::lock_guard lock(m_fake.mutex);
            QList<QByteArray> names;
            for (const FakeWNet::Cancel& cancel : m_fake.cancels) {
                names << cancel.name;
                QCOMPARE(cancel.flags, CONNECT_UPDATE_PROFILE);
                QCOMPARE(cancel.force, TRUE);
            }
            QCOMPARE(names, cancelled);
            for (const Resource& resource : m_fake.resources)
                remaining << resource.remoteName;
        }
        QCOMPARE(remaining, left);
        // The next pass shows it.
        QTRY_COMPARE(Rows(*page).size(), int(left.size()));
    }
};

QTEST_GUILESS_MAIN(TestRemoteConnections)
#include "tst_remoteconnections.moc"
