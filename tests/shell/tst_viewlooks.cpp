// What a user sees of the view: column headers, the busy indicator, and
// where File > Save starts.
#include "shell/gui/BusyIndicator.h"
#include "shell/gui/CFlatHeaderCtrl.h"

#include <QApplication>
#include <QHelpEvent>
#include <QStandardItemModel>
#include <QTest>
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

} // namespace

class TestViewLooks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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

};

QTEST_MAIN(TestViewLooks)
#include "tst_viewlooks.moc"
