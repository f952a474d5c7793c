#pragma once

#include <QList>
#include <QObject>

class AppList;
class QAction;

// The tool pages' "App" popup: one command per enabled entry of the list,
// "&i: description" with command kFirstApp + i, in index order, so that a
// disabled entry leaves a gap in the numbering. The actions live as long as
// the popup; what a command does is up to whoever listens to Triggered.
class AppPopup : public QObject
{
    Q_OBJECT

public:
    explicit AppPopup(const AppList& apps, QObject* parent = nullptr);

    // The popup's entries as the list stands now.
    QList<QAction*> Rebuild();
    // One rule for the whole range.
    void SetEnabled(bool enabled);

Q_SIGNALS:
    void Triggered(int commandId);

private:
    const AppList& m_apps;
    QList<QAction*> m_actions; // one per entry of the table
};
