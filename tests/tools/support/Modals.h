#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers the modal windows an action opens: message boxes are noted and
// closed, the first `Dialog` of each Run is handed to `handle`.
template <typename Dialog>
struct Modals
{
    QStringList messages;
    bool dialogSeen = false;

    void Run(const std::function<void()>& action, const std::function<void(Dialog&)>& handle = {})
    {
        dialogSeen = false;
        // Two timers: Qt does not fire a timer again while its own slot runs,
        // and the dialog's handler opens message boxes.
        QTimer boxes, dialogs;
        QObject::connect(&boxes, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                messages << box->text();
                box->accept();
            }
        });
        QObject::connect(&dialogs, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog && !dialogSeen) {
                dialogSeen = true;
                if (handle)
                    handle(*dialog);
            }
        });
        boxes.start(10);
        dialogs.start(10);
        action();
    }
};
