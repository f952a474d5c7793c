#include "shell/gui/FilterBar.h"

#include "pages/OutputList.h"
#include "shell/gui/CExListCtrl.h"
#include "util/StringTable.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>

namespace {

constexpr int kLabelTextId = 352; // "&Filter:"
constexpr int kCountTextId = 353; // "%1 of %2 rows"

} // namespace

FilterBar::FilterBar(CExListCtrl& list, QWidget* parent)
    : QWidget(parent), m_list(list), m_edit(new QLineEdit(this)), m_count(new QLabel(this))
{
    auto* label = new QLabel(LoadString(kLabelTextId), this);
    label->setBuddy(m_edit);
    m_edit->setClearButtonEnabled(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_count);

    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_list.SetFilter(text);
        ShowCount();
        Q_EMIT Edited(text);
    });
    auto* find = new QShortcut(QKeySequence::Find, parent ? parent : this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        m_edit->setFocus(Qt::ShortcutFocusReason);
        m_edit->selectAll();
    });
    auto* clear = new QShortcut(QKeySequence(Qt::Key_Escape), m_edit);
    clear->setContext(Qt::WidgetShortcut);
    connect(clear, &QShortcut::activated, this, [this] {
        if (m_edit->text().isEmpty())
            return;
        m_edit->clear();
        m_list.SetFilter({});
        ShowCount();
        Q_EMIT Edited({});
    });
    connect(&m_list, &CExListCtrl::Arranged, this, &FilterBar::ShowCount);
    connect(m_list.Model(), &OutputList::Updated, this, &FilterBar::ShowCount);
}

void FilterBar::SetText(const QString& text)
{
    m_edit->setText(text);
    m_list.SetFilter(text);
    ShowCount();
}

void FilterBar::ShowCount()
{
    m_count->setText(m_list.Filter().isEmpty() ? QString()
                                               : LoadString(kCountTextId)
                                                     .arg(m_list.ShownCount())
                                                     .arg(m_list.GetItemCount()));
}
