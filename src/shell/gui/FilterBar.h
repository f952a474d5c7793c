#pragma once

#include <QWidget>

class CExListCtrl;
class QLabel;
class QLineEdit;

// The filter field over the output list: what is typed filters the list at
// once; Ctrl+F anywhere in the window goes to it and Esc in it clears it.
// While a filter is on it says how many of the listed rows it leaves.
class FilterBar : public QWidget
{
    Q_OBJECT

public:
    FilterBar(CExListCtrl& list, QWidget* parent = nullptr);

    QLineEdit* Edit() const { return m_edit; }
    QLabel* CountLabel() const { return m_count; }
    // Puts `text` in the field and filters the list by it.
    void SetText(const QString& text);

Q_SIGNALS:
    // The user changed the filter.
    void Edited(const QString& text);

private:
    void ShowCount();

    CExListCtrl& m_list;
    QLineEdit* m_edit;
    QLabel* m_count;
};
