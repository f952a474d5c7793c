#pragma once

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimeEdit>

// A date or time field that takes a whole value typed over its selected
// text: the digits fill the sections from the first on, each moving on to
// the next when it is full. The plain field would try to fit the first
// digit to the whole text and refuse everything typed after it.
template <class Field>
class DateTimeField : public Field
{
public:
    using Field::Field;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString typed = event->text();
        const bool digit = typed.size() == 1 && typed.front().isDigit();
        const QLineEdit* edit = this->lineEdit();
        if (digit && !edit->text().isEmpty() && edit->selectedText() == edit->text()) {
            this->setCurrentSectionIndex(0);
            this->setSelectedSection(this->sectionAt(0));
        }
        // A separator typed after a section that filled up and moved on by
        // itself would skip the next section.
        if (m_movedOn && typed.size() == 1 && typed.front().isPunct()) {
            m_movedOn = false;
            event->accept();
            return;
        }
        const int section = this->currentSectionIndex();
        Field::keyPressEvent(event);
        m_movedOn = digit && this->currentSectionIndex() != section;
    }

private:
    bool m_movedOn = false;
};

using DateField = DateTimeField<QDateEdit>;
using TimeField = DateTimeField<QTimeEdit>;
