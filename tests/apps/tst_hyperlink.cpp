#include "apps/gui/CAboutDlg.h"
#include "apps/gui/CHyperLink.h"

#include "RecordingOpener.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class TestHyperLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setUpFillsTextAndTarget()
    {
        CHyperLink fromText(QStringLiteral("https://quillon.example/"), QString());
        QCOMPARE(fromText.Target(), QStringLiteral("https://quillon.example/"));
        QCOMPARE(fromText.toolTip(), fromText.Target());

        CHyperLink fromTarget(QString(), QStringLiteral("mailto:a@quillon.example"));
        QCOMPARE(fromTarget.text(), QStringLiteral("mailto:a@quillon.example"));

        QCOMPARE(fromText.Style(), 0x15u);
        QVERIFY(fromText.font().underline());
        QCOMPARE(fromText.cursor().shape(), Qt::PointingHandCursor);
        CHyperLink plain(QStringLiteral("x"), QString(), nullptr, CHyperLink::kNoHandCursor);
        QVERIFY(!plain.font().underline());
        QVERIFY(!plain.testAttribute(Qt::WA_SetCursor));
    }

    // Auto-size keeps the anchor of the alignment: a right-aligned link grows
    // to the left.
    void autoSizeFitsTheText()
    {
        QWidget parent;
        CHyperLink link(QStringLiteral("short"), QString(), &parent);
        link.setAlignment(Qt::AlignRight | Qt::AlignTop);
        link.setGeometry(10, 10, 400, 40);
        link.SetLinkText(QStringLiteral("a somewhat longer text"));
        const QSize text = link.fontMetrics().size(Qt::TextSingleLine, link.text());
        QCOMPARE(link.size(), text);
        QCOMPARE(link.geometry().right(), 409);
        QCOMPARE(link.y(), 10);
    }

    void colourFollowsState()
    {
        RecordingOpener opener;
        CHyperLink link(QStringLiteral("https://quillon.example/"), QString(), nullptr,
                        CHyperLink::kDefaultStyle | CHyperLink::kHoverColour | CHyperLink::kNoActiveColour);
        link.SetOpener(&opener);
        link.show();
        QVERIFY(QTest::qWaitForWindowExposed(&link));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&link, &leave);
        QCOMPARE(link.StateColour(), QColor(0, 0, 255));

        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(&link, &enter);
        QCOMPARE(link.StateColour(), QColor(255, 0, 0));
        QCOMPARE(link.palette().color(QPalette::WindowText), QColor(255, 0, 0));

        QTest::mouseClick(&link, Qt::LeftButton);
        QCOMPARE(opener.opened, QStringList{QStringLiteral("https://quillon.example/")});
        QVERIFY(link.IsVisited());
        QApplication::sendEvent(&link, &leave);
        QCOMPARE(link.StateColour(), QColor(128, 0, 128));
    }

    void activeColourWhileFocused()
    {
        QWidget window;
        auto* link = new CHyperLink(QStringLiteral("x"), QString(), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        link->setFocus();
        QTRY_VERIFY(link->IsActive());
        QCOMPARE(link->StateColour(), QColor(0, 128, 128));
        link->clearFocus();
        QVERIFY(!link->IsActive());
        QCOMPARE(link->StateColour(), QColor(0, 0, 255));
    }

    void openOnPressOrRelease()
    {
        RecordingOpener opener;
        CHyperLink onRelease(QStringLiteral("a"), QString());
        onRelease.SetOpener(&opener);
        QTest::mousePress(&onRelease, Qt::LeftButton);
        QVERIFY(opener.opened.isEmpty());
        QTest::mouseRelease(&onRelease, Qt::LeftButton);
        QCOMPARE(opener.opened.size(), 1);

        CHyperLink onPress(QStringLiteral("b"), QString(), nullptr, CHyperLink::kOpenOnPress);
        onPress.SetOpener(&opener);
        QTest::mousePress(&onPress, Qt::LeftButton);
        QCOMPARE(opener.opened.size(), 2);
        QTest::mouseRelease(&onPress, Qt::LeftButton);
        QCOMPARE(opener.opened.size(), 2);
    }

    void spaceBarOpens()
    {
        RecordingOpener opener;
        CHyperLink link(QStringLiteral("https://quillon.example/"), QString());
        link.SetOpener(&opener);
        QTest::keyClick(&link, Qt::Key_Return);
        QVERIFY(opener.opened.isEmpty());
        QTest::keyClick(&link, Qt::Key_Space);
        QCOMPARE(opener.opened.size(), 1);
    }

    // A failure is reported and the link stays unvisited.
    void failedOpenShowsTheReason()
    {
        RecordingOpener opener;
        opener.accept = false; // and no web-page program either
        CHyperLink link(QStringLiteral("mailto:a@quillon.example"), QString());
        link.SetOpener(&opener);
        QString shown;
        QTimer::singleShot(0, this, [&shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shown = box->text();
            box->accept();
        });
        QTest::keyClick(&link, Qt::Key_Space);
        QCOMPARE(shown, QStringLiteral("Can't open link:\n\nThere is no application associated\nwith the given filename extension."));
        QVERIFY(!link.IsVisited());
    }

    void aboutShowsTheVersionRecord()
    {
        CAboutDlg about(nullptr, QStringLiteral(QUILLON_TEST_FIXTURES "/versioninfo.json"));
        QCOMPARE(about.windowTitle(), QStringLiteral("About Quillon"));
        QCOMPARE(about.VersionText(), QStringLiteral("Version: 2.3.4"));
        QCOMPARE(about.DescriptionText(), QStringLiteral("Test build"));
        QCOMPARE(about.CopyrightText(), QStringLiteral("Copyright (C) 2001 Maker"));
        QCOMPARE(about.WebLink()->Target(), QStringLiteral("https://www.orvane.example/"));
        QCOMPARE(about.SupportLink()->text(), QStringLiteral("support@orvane.example"));
        QCOMPARE(about.SupportLink()->Target(), QStringLiteral("mailto:support@orvane.example?subject=Quillon " QUILLON_VERSION));
        QCOMPARE(about.SalesLink()->Target(), QStringLiteral("mailto:sales@orvane.example?subject=Quillon " QUILLON_VERSION));

        const CAboutDlg bare(nullptr, QStringLiteral("/nonexistent/info.json"));
        QVERIFY(!bare.VersionText().contains(QStringLiteral("2.3.4")));
        QVERIFY(!bare.VersionText().isEmpty());
    }
};

QTEST_MAIN(TestHyperLink)
#include "tst_hyperlink.moc"
