#pragma once

#include "pages/gui/COptionsSheetPage.h"

#include <QDialog>
#include <QList>

class QAction;
class QTabWidget;

// The Options dialog: a tabbed sheet with OK and Cancel, no Apply. Pages are
// kept in the sheet's order (kOptionsNormal ...) whatever order they are
// added in. Only the pages the user was shown take part in OK: a page never
// looked at neither refuses it nor writes its values. The sheet is never
// narrower than its tabs, and it blocks only its own window, so that the
// manual it opens on F1 can be read beside it.
class COptionsSheet : public QDialog
{
    Q_OBJECT

public:
    explicit COptionsSheet(QWidget* parent = nullptr);

    // The sheet takes ownership of page; `kind` is its place (kOptions...).
    void AddPage(int kind, COptionsSheetPage* page);

    // Opens at `kind`, or at the first page when the sheet does not hold it.
    void SetOpeningPage(int kind);

    COptionsSheetPage* CurrentPage() const;

    // The frame's help command, taken in so that F1 reaches it from here.
    void SetHelpCommand(QAction* help);
    // The manual's topic of the page shown.
    QString HelpTopic() const;

public Q_SLOTS:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void NoteShown();

    QTabWidget* m_tabs;
    QList<int> m_kinds; // parallel to the tabs
    QList<COptionsSheetPage*> m_shown;
};
