#pragma once

#include <QList>
#include <QObject>

class AppList;
class QAction;

// The tool pages' "App" popup: one command per enabled entry of the list,
// "&i: description" with command kFirstApp + i, in index order, so that a
// disabled entry leaves a gap in the numbering. A command whose program
// cannot be started is offered disabled, with the reason as its tooltip.
// The actions live as long as the popup; what a command does is up to
// whoever listens to Triggered.
class AppPopup : public QObject
{
    Q_OBJECT

public:
    explicit AppPopup(const AppList& apps, QObject* parent = nullptr);

    // The popup's entries as the list and the programs stand now.
    QList<QAction*> Rebuild();
    // One rule for the whole range; a program that is not there keeps its
    // command disabled.
    void SetEnabled(bool enabled);

Q_SIGNALS:
    void Triggered(int commandId);

private:
    const AppList& m_apps;
    QList<QAction*> m_actions; // one per entry of the table
    QList<bool> m_runnable;    // parallel, as of the last Rebuild
    bool m_enabled = true;
};
