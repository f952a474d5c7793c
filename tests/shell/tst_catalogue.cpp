#include "lan/RemoteConnectionsEntry.h"
#include "lan/SharedResourcePages.h"
#include "netstack/IpHelper.h"
#include "netstack/NetstackPages.h"
#include "netstack/support/FakeIpTables.h"
#include "pages/PageCatalogue.h"
#include "pages/PageNavigation.h"
#include "tools/ToolPages.h"

#include <QFile>
#include <QtTest>

// The catalogue the window assembles: one line per page, a page for every
// navigation item, and lines that name what exists.
class TestPageCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_modules = FakeIpTables::Modules();
        m_ip = std::make_unique<IpHelper>(*m_modules, IpHelper::SystemWinsock());
        AddNetstackPages(m_catalogue, *m_ip, *m_modules);
        AddToolPages(m_catalogue, *m_ip);
        AddRemoteConnectionsPage(m_catalogue, *m_modules);
        AddSharedResourcePages(m_catalogue, *m_modules);
    }

    void everyPageOnce()
    {
        QList<int> ids;
        for (const PageEntry& entry : m_catalogue.Entries())
            ids.append(entry.pageId);
        std::sort(ids.begin(), ids.end());
        QList<int> expected;
        for (int id = kPageHost; id <= kPageTrace; ++id)
            expected.append(id);
        expected << kPageSchedule << kPageIp6Stats << kPageIcmp6Stats;
        QCOMPARE(ids, expected);
    }

    void everyNavigationItemShowsAPage()
    {
        for (const PageNavigation::Item& item : PageNavigation::kItems)
            QVERIFY2(!m_catalogue.PagesOf(item.folder, item.item).isEmpty(), qPrintable(QString::number(item.textId)));
    }

    void linesMakeTheirPagesWithTheirColumns()
    {
        for (const PageEntry& entry : m_catalogue.Entries()) {
            PagePtr page = m_catalogue.Create(entry.pageId);
            QCOMPARE(page->PageId(), entry.pageId);
            QCOMPARE(page->GetDisplayTree().GetColumnCount(), int(entry.columns.size()));
        }
    }

    void helpTopicsExist()
    {
        for (const PageEntry& entry : m_catalogue.Entries()) {
            if (entry.place.folder < 0)
                continue; // not a page anybody shows
            const QString topic = QStringLiteral(QUILLON_SOURCE_DIR "/docs/help/html/") + entry.helpTopic;
            QVERIFY2(!entry.helpTopic.isEmpty() && QFile::exists(topic), qPrintable(topic));
        }
    }

private:
    std::unique_ptr<PlatformModules> m_modules;
    std::unique_ptr<IpHelper> m_ip;
    PageCatalogue m_catalogue;
};

QTEST_GUILESS_MAIN(TestPageCatalogue)
#include "tst_catalogue.moc"
