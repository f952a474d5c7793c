#pragma once

#include <QWidget>

// One page of the Options sheet. The sheet asks every page the user showed
// to check its fields before any of them takes its values over, so a
// refused OK changes nothing anywhere.
class COptionsSheetPage : public QWidget
{
    Q_OBJECT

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
