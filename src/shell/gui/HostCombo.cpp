#include "shell/gui/HostCombo.h"

#include <QCompleter>

HostCombo::HostCombo(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Inline completion would rewrite what the user typed ("host1" into
    // "host10"); a popup only offers.
    completer()->setCompletionMode(QCompleter::PopupCompletion);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(24);
}

void HostCombo::SetHistory(const QStringList& hosts)
{
    const QString text = currentText();
    clear();
    addItems(hosts);
    setEditText(text);
}

void HostCombo::PutOnTop(const QString& host)
{
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).startsWith(host, Qt::CaseInsensitive)) {
            removeItem(i);
            break;
        }
    }
    insertItem(0, host);
    while (count() > kMaxEntries)
        removeItem(count() - 1);
    // Removing or inserting the current item changes the edit field.
    setEditText(host);
}

QStringList HostCombo::Entries() const
{
    QStringList hosts;
    hosts.reserve(count());
    for (int i = 0; i < count(); ++i)
        hosts.append(itemText(i));
    return hosts;
}
