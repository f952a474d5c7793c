#include "util/gui/ErrorBoxSink.h"

#include "core/BlockingUiCall.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

namespace {

QWidget* MainWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (qobject_cast<QMainWindow*>(window) && window->isVisible())
            return window;
    }
    return QApplication::activeWindow();
}

void ShowBox(QObject* owner, const QString& text)
{
    QWidget* parent = owner && owner->isWidgetType() ? static_cast<QWidget*>(owner)->window() : MainWindow();
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

ErrorBoxSink::ErrorBoxSink()
    : m_previous(SetErrorSink(this))
{
}

ErrorBoxSink::~ErrorBoxSink()
{
    SetErrorSink(m_previous);
}

void ErrorBoxSink::ShowError(QObject* owner, const QString& text)
{
    QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QCoreApplication::closingDown()) {
        StderrErrorSink().ShowError(owner, text);
        return;
    }
    // Like a modal box in the worker: it waits until the user has closed it.
    // The owner may go away before the UI thread gets to the report, and the
    // application may end before it shows it: then it goes to stderr.
    QPointer<QObject> guardedOwner(owner);
    if (!BlockingUiCall(app, [guardedOwner, text] { ShowBox(guardedOwner.data(), text); }))
        StderrErrorSink().ShowError(nullptr, text);
}
