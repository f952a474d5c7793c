#pragma once

#include "shell/gui/COptionsSheetPage.h"

#include <QDialog>
#include <QList>

class QTabWidget;

// The Options dialog: a tabbed sheet with OK and Cancel, no Apply. Pages are
// kept in the fixed order of OptionsPage whatever order they are added in.
class COptionsSheet : public QDialog
{
    Q_OBJECT

public:
    enum class OptionsPage { Normal, Connections, Scanner, PingTrace, Applications, Schedule };

    explicit COptionsSheet(QWidget* parent = nullptr);

    // The sheet takes ownership of page.
    void AddPage(OptionsPage kind, COptionsSheetPage* page);

    // The page to open at while view page `pageId` is current.
    static OptionsPage OpeningPageFor(int pageId);
    // Opens at `kind`, or at the first page when the sheet does not hold it.
    void SetOpeningPage(OptionsPage kind);

    COptionsSheetPage* CurrentPage() const;

public Q_SLOTS:
    void accept() override;

private:
    QTabWidget* m_tabs;
    QList<OptionsPage> m_kinds; // parallel to the tabs
};
