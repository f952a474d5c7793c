#include "util/gui/Clipboard.h"
#include "util/gui/WidgetText.h"

#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QtTest>

class TestGuiHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clipboard()
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("before"));
        QVERIFY(!CopyTextToClipboard(QString()));
        QCOMPARE(clipboard->text(), "before");

        const QString rows = QStringLiteral("10.0.0.1\t\tUp\r\n\thost1\r\n");
        QVERIFY(CopyTextToClipboard(rows));
        QCOMPARE(clipboard->text(), rows);
    }

    void textSizeMeasuresTheTextNotTheTitle()
    {
        QLabel label(QStringLiteral("a rather long label text"));
        label.setWindowTitle(QStringLiteral("x"));
        QCOMPARE(GetTextSize(label), label.fontMetrics().size(Qt::TextSingleLine, label.text()));

        QWidget plain;
        plain.setWindowTitle(QStringLiteral("Title"));
        QCOMPARE(GetTextSize(plain), plain.fontMetrics().size(Qt::TextSingleLine, QStringLiteral("Title")));
    }

    void drawBitmapPartStretchesTheSource()
    {
        QImage source(2, 1, QImage::Format_RGB32);
        source.setPixel(0, 0, qRgb(255, 0, 0));
        source.setPixel(1, 0, qRgb(0, 0, 255));
        const QPixmap bitmap = QPixmap::fromImage(source);

        QImage target(4, 4, QImage::Format_RGB32);
        target.fill(Qt::white);
        {
            QPainter painter(&target);
            QVERIFY(DrawBitmapPart(painter, bitmap, QRect(1, 0, 1, 1), QRect(0, 0, 4, 4)));
            QVERIFY(!DrawBitmapPart(painter, QPixmap(), QRect(0, 0, 1, 1), QRect(0, 0, 4, 4)));
        }
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x)
                QCOMPARE(target.pixel(x, y), qRgb(0, 0, 255));
        }

        QPainter inactive;
        QVERIFY(!DrawBitmapPart(inactive, bitmap, QRect(0, 0, 1, 1), QRect(0, 0, 1, 1)));
    }
};

QTEST_MAIN(TestGuiHelpers)
#include "tst_guihelpers.moc"
