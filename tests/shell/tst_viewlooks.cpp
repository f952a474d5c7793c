// What a user sees of the view: column headers, the busy indicator, and
// where File > Save starts.
#include "TestCatalogue.h"

#include "apps/gui/DesktopOpener.h"
#include "core/Profile.h"
#include "pages/CommandIds.h"
#include "pages/PageIds.h"
#include "pages/RowCells.h"
#include "pages/RowTree.h"
#include "shell/gui/BusyIndicator.h"
#include "shell/gui/CFlatHeaderCtrl.h"
#include "shell/gui/CMainFrame.h"
#include "shell/gui/CQuillonView.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHelpEvent>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

namespace {

bool Uniform(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
        }
    }
    return true;
}

// A tree view over `headers` with a header of the given kind, column 0 cut
// to `width` pixels.
struct HeaderedTree
{
    HeaderedTree(const QStringList& headers, QHeaderView* header, int width)
        : model(1, int(headers.size()))
    {
        model.setHorizontalHeaderLabels(headers);
        tree.setHeader(header);
        tree.setModel(&model);
        header->setStretchLastSection(false);
        header->resizeSection(0, width);
        tree.resize(400, 120);
        tree.show();
    }

    QImage Section(int logicalIndex)
    {
        QHeaderView* header = tree.header();
        return header->grab(QRect(header->sectionViewportPosition(logicalIndex), 0, header->sectionSize(logicalIndex),
                                  header->height()))
            .toImage();
    }

    QStandardItemModel model;
    QTreeView tree;
};

void ShowToolTipAt(QHeaderView& header, int logicalIndex)
{
    const QPoint pos(header.sectionViewportPosition(logicalIndex) + 5, header.height() / 2);
    QHelpEvent tip(QEvent::ToolTip, pos, header.viewport()->mapToGlobal(pos));
    QApplication::sendEvent(header.viewport(), &tip);
}

// Rows for a page of the view, as its worker would hand them over.
void FillPage(CQuillonView& view, int pageId, const QList<QStringList>& rows)
{
    auto* page = dynamic_cast<InfoPage*>(view.Page(pageId));
    QVERIFY(page != nullptr);
    QTRY_VERIFY(!page->IsBusy());
    page->PrepareWorkerTree();
    for (const QStringList& texts : rows) {
        RowCells cells;
        cells.SetColumnCount(int(texts.size()));
        for (int i = 0; i < texts.size(); ++i)
            cells.SetText(i, texts.at(i));
        page->GetWorkerTree().InsertItem(cells);
    }
    page->UpdateView();
}

} // namespace

class TestViewLooks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(Profile::kOrganization),
                  QString::fromLatin1(Profile::kApplication))
            .clear();
    }

    void headerCutMidWordEndsInAnEllipsis()
    {
        const QString parameter = QStringLiteral("Delta value or Change of the Announce rate");
        HeaderedTree shown({parameter, QStringLiteral("Value")}, new CFlatHeaderCtrl, 90);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.tree));
        auto* header = static_cast<CFlatHeaderCtrl*>(shown.tree.header());
        const QString label = header->SectionLabel(0);
        QVERIFY2(label.endsWith(QChar(0x2026)) && parameter.startsWith(label.chopped(1)), qPrintable(label));
        QCOMPARE(header->SectionLabel(1), QStringLiteral("Value"));

        // What is drawn is that label: the same pixels as a plain header
        // given the cut text itself.
        auto* plain = new QHeaderView(Qt::Horizontal);
        plain->setDefaultAlignment(header->defaultAlignment());
        HeaderedTree reference({label, QStringLiteral("Value")}, plain, 90);
        QVERIFY(QTest::qWaitForWindowExposed(&reference.tree));
        QCOMPARE(shown.Section(0), reference.Section(0));

        // The cut column tells its whole text; a whole one tells nothing.
        ShowToolTipAt(*header, 0);
        QTRY_COMPARE(QToolTip::text(), parameter);
        ShowToolTipAt(*header, 1);
        QTRY_VERIFY(!QToolTip::isVisible());

        // Wide enough again: whole, and no tooltip.
        header->resizeSection(0, header->fontMetrics().horizontalAdvance(parameter) + 40);
        QCOMPARE(header->SectionLabel(0), parameter);
    }

    void idleIndicatorDrawsNothing()
    {
        QWidget host;
        host.resize(60, 60);
        auto* indicator = new BusyIndicator(&host);
        indicator->move(10, 10);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY2(Uniform(indicator->grab().toImage()), "an idle indicator is to be invisible");
        indicator->Start();
        QTRY_VERIFY(!Uniform(indicator->grab().toImage()));
        indicator->Stop();
        QVERIFY(Uniform(indicator->grab().toImage()));
    }

    void saveOffersDocumentsAndThePageName()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QByteArray realHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));

        CMainFrame frame(
            [](ViewHost& host, QWidget* parent) {
                static const PageCatalogue catalogue = TestCatalogue();
                return new CQuillonView(host, catalogue, parent);
            },
            DesktopOpener::System());
        auto* view = static_cast<CQuillonView*>(frame.View());
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        FillPage(*view, kPageHost, {{"Host Name", "alpha"}});

        const auto offered = [&frame] {
            QString offer;
            QTimer::singleShot(0, &frame, [&offer] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                offer = dialog->selectedFiles().value(0);
                dialog->reject();
            });
            frame.SendCommand(CommandId::kSave);
            return offer;
        };
        QCOMPARE(offered(), home.filePath(QStringLiteral("Documents/General Information - Configuration - Host.txt")));

        view->UpperTabs()->setCurrentIndex(3); // "IP", with its own lower strip
        view->LowerTabs()->setCurrentIndex(2);
        FillPage(*view, kPageRouteTable, {{"0.0.0.0", "0.0.0.0", "192.0.2.1", "eth0", "0", "0", "0", "0"}});
        QCOMPARE(offered(), home.filePath(QStringLiteral("Documents/General Information - Configuration - IP - Route.txt")));

        // Without a documents folder: the home folder.
        QVERIFY(QDir(home.filePath(QStringLiteral("Documents"))).removeRecursively());
        frame.SendCommand(CommandId::kGotoPing);
        FillPage(*view, kPagePing, {{"host", "1", "2", "3"}});
        QCOMPARE(offered(), home.filePath(QStringLiteral("Network Tools - Ping.txt")));

        qputenv("HOME", realHome);
        frame.close();
    }
};

QTEST_MAIN(TestViewLooks)
#include "tst_viewlooks.moc"
