#include "TestCatalogue.h"

#include "core/GeneralSettings.h"
#include "pages/PageIds.h"
#include "shell/gui/COptionsSheet.h"
#include "shell/gui/CPropNormal.h"
#include "util/StringTable.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

namespace {

class FakePage : public COptionsSheetPage
{
public:
    FakePage(QString title, int* applied)
        : m_title(std::move(title))
        , m_applied(applied)
    {
    }

    QString Title() const override { return m_title; }
    bool Validate() override { return valid; }
    void Apply() override { ++*m_applied; }

    bool valid = true;

private:
    QString m_title;
    int* m_applied;
};

QStringList TabTitles(const COptionsSheet& sheet)
{
    const auto* tabs = sheet.findChild<QTabWidget*>();
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles.append(tabs->tabText(i));
    return titles;
}

} // namespace

class TestViewOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titleAndButtons();
    void pagesKeepTheirOrder();
    void openingPage_data();
    void openingPage();
    void openingPageMissingFallsBackToFirst();
    void okChecksEveryPageBeforeApplyingAny();
    void onlyPagesShownTakePartInOk();
    void storedNormalOutOfRangeDoesNotBlockOkElsewhere();
    void cancelAppliesNothing();
    void firstSizeShowsEveryTab();
};

void TestViewOptions::titleAndButtons()
{
    COptionsSheet sheet;
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Options"));
    const auto* box = sheet.findChild<QDialogButtonBox*>();
    QCOMPARE(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

void TestViewOptions::pagesKeepTheirOrder()
{
    int applied = 0;
    COptionsSheet sheet;
    sheet.AddPage(kOptionsSchedule, new FakePage(QStringLiteral("Schedule"), &applied));
    sheet.AddPage(kOptionsNormal, new FakePage(QStringLiteral("Normal"), &applied));
    sheet.AddPage(kOptionsScanner, new FakePage(QStringLiteral("Scanner"), &applied));
    QCOMPARE(TabTitles(sheet), (QStringList{"Normal", "Scanner", "Schedule"}));
}

void TestViewOptions::openingPage_data()
{
    QTest::addColumn<int>("pageId");
    QTest::addColumn<QString>("opensAt");

    QTest::newRow("host") << kPageHost << "Normal";
    QTest::newRow("tcp connections") << kPageTcpConnections << "Connections";
    QTest::newRow("udp listeners") << kPageUdpListeners << "Connections";
    QTest::newRow("arp") << kPageArpTable << "Normal";
    QTest::newRow("scanner") << kPageScan << "Scanner";
    QTest::newRow("ping") << kPagePing << "PingTrace";
    QTest::newRow("trace") << kPageTrace << "PingTrace";
    QTest::newRow("schedule") << kPageSchedule << "Schedule";
}

void TestViewOptions::openingPage()
{
    QFETCH(int, pageId);
    QFETCH(QString, opensAt);

    int applied = 0;
    COptionsSheet sheet;
    const std::pair<int, const char*> all[] = {
        {kOptionsNormal, "Normal"}, {kOptionsConnections, "Connections"}, {kOptionsScanner, "Scanner"},
        {kOptionsPingTrace, "PingTrace"}, {kOptionsApplications, "Applications"}, {kOptionsSchedule, "Schedule"}};
    for (const auto& [kind, title] : all)
        sheet.AddPage(kind, new FakePage(QString::fromLatin1(title), &applied));
    // Where the sheet opens is the page's catalogue line's choice.
    sheet.SetOpeningPage(TestCatalogue().Find(pageId)->optionsPage);
    QCOMPARE(sheet.CurrentPage()->Title(), opensAt);
}

void TestViewOptions::openingPageMissingFallsBackToFirst()
{
    int applied = 0;
    COptionsSheet sheet;
    sheet.AddPage(kOptionsNormal, new FakePage(QStringLiteral("Normal"), &applied));
    sheet.AddPage(kOptionsApplications, new FakePage(QStringLiteral("Applications"), &applied));
    sheet.SetOpeningPage(kOptionsPingTrace);
    QCOMPARE(sheet.CurrentPage()->Title(), QStringLiteral("Normal"));
}

void TestViewOptions::okChecksEveryPageBeforeApplyingAny()
{
    int applied = 0;
    COptionsSheet sheet;
    auto* normal = new FakePage(QStringLiteral("Normal"), &applied);
    auto* scanner = new FakePage(QStringLiteral("Scanner"), &applied);
    sheet.AddPage(kOptionsNormal, normal);
    sheet.AddPage(kOptionsScanner, scanner);
    sheet.SetOpeningPage(kOptionsScanner);
    sheet.show();
    sheet.SetOpeningPage(kOptionsNormal); // both were shown

    scanner->valid = false;
    sheet.accept();
    QCOMPARE(applied, 0);
    QVERIFY(sheet.isVisible());
    QCOMPARE(sheet.CurrentPage(), scanner);

    scanner->valid = true;
    sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(applied, 2);
    QCOMPARE(sheet.result(), int(QDialog::Accepted));
}

void TestViewOptions::onlyPagesShownTakePartInOk()
{
    int appliedNormal = 0;
    int appliedConnections = 0;
    COptionsSheet sheet;
    auto* normal = new FakePage(QStringLiteral("Normal"), &appliedNormal);
    normal->valid = false;
    sheet.AddPage(kOptionsNormal, normal);
    sheet.AddPage(kOptionsConnections, new FakePage(QStringLiteral("Connections"), &appliedConnections));
    sheet.SetOpeningPage(kOptionsConnections);
    sheet.show();
    sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(sheet.result(), int(QDialog::Accepted));
    QCOMPARE(appliedConnections, 1);
    QCOMPARE(appliedNormal, 0);
}

void TestViewOptions::storedNormalOutOfRangeDoesNotBlockOkElsewhere()
{
    // A stored refresh period of 100 is below the Normal page's range.
    GeneralSettings::Set(GeneralSettings::kDefaultMaxItems, 100);
    int applied = 0;
    COptionsSheet sheet;
    sheet.AddPage(kOptionsNormal, new CPropNormal);
    sheet.AddPage(kOptionsConnections, new FakePage(QStringLiteral("Connections"), &applied));
    sheet.SetOpeningPage(kOptionsConnections);
    sheet.show();
    sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(sheet.result(), int(QDialog::Accepted));
    QCOMPARE(applied, 1);
    QCOMPARE(GeneralSettings::RefreshPeriod(), 100); // left as it was
    GeneralSettings::Set(GeneralSettings::kDefaultMaxItems, GeneralSettings::kDefaultRefreshPeriod);
}

void TestViewOptions::cancelAppliesNothing()
{
    int applied = 0;
    COptionsSheet sheet;
    sheet.AddPage(kOptionsNormal, new FakePage(QStringLiteral("Normal"), &applied));
    sheet.show();
    sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(applied, 0);
    QCOMPARE(sheet.result(), int(QDialog::Rejected));
}

// The program's six pages by their own titles, at the size the sheet takes
// by itself: no tab lies beyond the strip, and no scroll arrow is needed.
void TestViewOptions::firstSizeShowsEveryTab()
{
    int applied = 0;
    QWidget owner;
    COptionsSheet sheet(&owner);
    const std::pair<int, int> pages[] = {{kOptionsNormal, 157},   {kOptionsConnections, 137},
                                         {kOptionsScanner, 140},  {kOptionsPingTrace, 138},
                                         {kOptionsApplications, 141}, {kOptionsSchedule, 155}};
    for (const auto& [kind, dialog] : pages)
        sheet.AddPage(kind, new FakePage(LoadDialogText(dialog, 0), &applied));
    QCOMPARE(TabTitles(sheet).last(), QStringLiteral("Schedule"));
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));

    const QTabBar* bar = sheet.findChild<QTabWidget*>()->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(bar->tabText(i)));
        QCOMPARE(bar->tabText(i), TabTitles(sheet).at(i)); // never cut short
    }
    for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
        QVERIFY(!arrow->isVisible());
}

QTEST_MAIN(TestViewOptions)
#include "tst_viewoptions.moc"
