#include "util/ErrorReport.h"
#include "util/gui/ErrorBoxSink.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QMessageBox>
#include <QtTest>

#include <atomic>
#include <functional>
#include <cerrno>
#include <thread>

namespace {

QMessageBox* OpenBox()
{
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// Checks the box that ShowErrorMessage opens, then closes it. Runs from the
// box's own event loop.
struct BoxSeen
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    bool onUiThread = false;
};

void CloseWhenShown(BoxSeen& seen, std::function<void()> whileOpen = {})
{
    QTimer::singleShot(10, qApp, [&seen, whileOpen] {
        QMessageBox* box = OpenBox();
        if (!box) {
            CloseWhenShown(seen, whileOpen);
            return;
        }
        seen = {box->windowTitle(), box->text(), box->icon(), box->parentWidget(),
                box->thread() == qApp->thread()};
        if (whileOpen)
            whileOpen();
        box->button(QMessageBox::Ok)->click();
    });
}

} // namespace

class TestErrorBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boxOnUiThreadBelongsToOwnerWindow()
    {
        ErrorBoxSink sink;
        QWidget window;
        auto* child = new QWidget(&window);
        window.show();
        BoxSeen seen;
        CloseWhenShown(seen);
        ShowErrorMessage(child, EACCES);
        QCOMPARE(seen.caption, "Error");
        QCOMPARE(seen.text, "Permission denied");
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.parent, &window);
    }

    void workerReportWaitsForTheBoxOnUiThread()
    {
        ErrorBoxSink sink;
        QMainWindow mainWindow;
        mainWindow.show();
        QObject page; // not a widget: the box goes to the main window

        std::atomic<bool> returned{false};
        bool heldWhileOpen = false;
        BoxSeen seen;
        // The box's event loop runs inside this thread's QTRY_VERIFY below,
        // so the box is inspected and closed from a timer.
        CloseWhenShown(seen, [&] {
            QThread::msleep(50);
            heldWhileOpen = !returned;
        });
        std::thread worker([&] {
            ShowWinsockError(&page, 11001);
            returned = true;
        });
        QTRY_VERIFY(returned);
        worker.join();
        QVERIFY(heldWhileOpen);
        QVERIFY(seen.onUiThread);
        QCOMPARE(seen.text, "Winsock Error: 11001");
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.parent, &mainWindow);
    }

    void sinkIsRemovedWithItsObject()
    {
        ErrorSink* before = SetErrorSink(nullptr);
        {
            ErrorBoxSink sink;
        }
        QCOMPARE(SetErrorSink(before), nullptr);
    }
};

QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
