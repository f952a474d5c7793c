// File > Export in the running window against the snapshot program's
// --format json and csv: the same table gives the same data. Both read a
// network namespace of the test's own, so nothing changes between the two.
#include "NetworkLab.h"

#include "apps/gui/DesktopOpener.h"
#include "core/Profile.h"
#include "lan/RemoteConnectionsEntry.h"
#include "lan/SharedResourcePages.h"
#include "netstack/IpHelper.h"
#include "netstack/NetstackPages.h"
#include "pages/CommandIds.h"
#include "pages/OutputList.h"
#include "pages/PageCatalogue.h"
#include "platform/PlatformModules.h"
#include "shell/gui/CExListCtrl.h"
#include "shell/gui/CMainFrame.h"
#include "shell/gui/CNavigationBar.h"
#include "shell/gui/CQuillonView.h"
#include "tools/ToolPages.h"
#include "util/StringTable.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLineEdit>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <memory>

namespace {

const QString kSnapshot = QStringLiteral(QUILLON_BINARY_DIR "/app/snapshot/quillon-snapshot");

class NoOpener : public DesktopOpener
{
public:
    bool OpenUrl(const QString&) override { return true; }
};

bool SelectTab(QTabBar* tabs, const QString& text)
{
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i).remove(u'&') == text) {
            tabs->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

QJsonObject WithoutTime(const QByteArray& json)
{
    QJsonObject object = QJsonDocument::fromJson(json).object();
    object.remove(QStringLiteral("time"));
    return object;
}

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    PageCatalogue m_catalogue;
    NoOpener m_opener;
    std::unique_ptr<CMainFrame> m_frame;

    CQuillonView* View() const { return static_cast<CQuillonView*>(m_frame->View()); }

    // Export as a user does it: the command, then the file dialog.
    QByteArray Export(const QString& fileName, const QString& filter)
    {
        const QString path = m_dir.filePath(fileName);
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&poll, path, filter] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            dialog->selectNameFilter(filter);
            // As typed: the dialog's own selection follows its folder's loading.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        poll.start(20);
        m_frame->Action(CommandId::kExport)->trigger();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QByteArray Snapshot(const QString& page, const QString& format)
    {
        QProcess snapshot;
        snapshot.start(kSnapshot, {QStringLiteral("--format"), format, page});
        if (!snapshot.waitForFinished(60000) || snapshot.exitCode() != 0)
            return {};
        return snapshot.readAllStandardOutput();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("a network namespace of its own needs root");
        QVERIFY(QFileInfo::exists(kSnapshot));
        // The program's window and the snapshot program (its child) see only this.
        QVERIFY(NetworkLab::EnterPrivateNetwork());
        QVERIFY(NetworkLab::Run(QStringLiteral("ip link add q0 type veth peer name q1 && ip link set q0 addrgenmode none"
                                               " && ip link set q0 up && ip link set q1 up"
                                               " && ip address add 192.0.2.7/24 dev q0")));
        AddNetstackPages(m_catalogue, IpHelper::Instance(), PlatformModules::System());
        AddToolPages(m_catalogue, IpHelper::Instance());
        AddRemoteConnectionsPage(m_catalogue, PlatformModules::System());
        AddSharedResourcePages(m_catalogue, PlatformModules::System());
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(Profile::kOrganization),
                  QString::fromLatin1(Profile::kApplication))
            .clear();
        m_frame = std::make_unique<CMainFrame>(
            [this](ViewHost& host, QWidget* parent) { return new CQuillonView(host, m_catalogue, parent); },
            m_opener);
        m_frame->show();
    }

    void cleanupTestCase() { m_frame.reset(); }

    void sameDataAsTheSnapshotProgram_data()
    {
        QTest::addColumn<QString>("page"); // as the snapshot program names it
        QTest::addColumn<int>("rows");
        QTest::newRow("addresses") << "Configuration/IP/Address" << 2;
        QTest::newRow("routes") << "Configuration/IP/Route" << 1;
    }

    void sameDataAsTheSnapshotProgram()
    {
        QFETCH(QString, page);
        QFETCH(int, rows);
        const QStringList tabs = page.split(u'/');
        int pageId = 0;
        for (const PageEntry* entry : m_catalogue.PagesOf(0, 0)) {
            if (LoadString(entry->place.tabTextId) == tabs[1] && LoadString(entry->place.lowerTabTextId) == tabs[2])
                pageId = entry->pageId;
        }
        QVERIFY(pageId != 0);
        m_frame->NavigationBar()->SetSelection(0, 0);
        // The upper tab's switch brings back the lower tab last shown there.
        QTRY_VERIFY(SelectTab(View()->UpperTabs(), tabs[1]) && SelectTab(View()->LowerTabs(), tabs[2])
                    && View()->CurrentPageId() == pageId);
        QTRY_VERIFY(View()->List()->Model()->GetItemCount() >= rows);

        const QString file = QString::fromLatin1(QTest::currentDataTag());
        const QByteArray json = Export(file + QStringLiteral(".json"), QStringLiteral("JSON (*.json)"));
        const QByteArray csv = Export(file + QStringLiteral(".csv"), QStringLiteral("CSV (*.csv)"));
        QVERIFY(json.startsWith('{'));
        QCOMPARE(WithoutTime(json).value(QStringLiteral("page")).toString(), page);
        QCOMPARE(WithoutTime(json), WithoutTime(Snapshot(page, QStringLiteral("json"))));
        QVERIFY2(csv.startsWith("Parent,"), csv.left(80).constData());
        QCOMPARE(csv, Snapshot(page, QStringLiteral("csv")));
    }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
