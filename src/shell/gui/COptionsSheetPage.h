#pragma once

#include <QWidget>

// One page of the Options sheet. The sheet asks every page to check its
// fields before any page takes its values over, so a refused OK changes
// nothing anywhere.
//
// No Q_OBJECT here: the option pages of the lower widget layers (connections,
// tools) implement this interface, and those libraries cannot link the meta
// object that the shell's own library would compile for it.
class COptionsSheetPage : public QWidget
{
public:
    using QWidget::QWidget;

    // The tab text.
    virtual QString Title() const = 0;
    // Checks the fields; on a bad field shows the message, focuses the field
    // and returns false (the sheet then stays open on this page).
    virtual bool Validate() = 0;
    // Called after every page validated: replace the edited values and write them.
    virtual void Apply() = 0;
};
