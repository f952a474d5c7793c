#pragma once

#include "pages/PageWorker.h"
#include "pages/RowTree.h"
#include "core/AppMessages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QStringList>
#include <utility>

// Helpers for tests of the information pages: rows as text, values by
// label, and the window messages a page sends.

// One line per row, "label|value..." prefixed with one '.' per level.
inline QStringList TreeLines(const RowTree& tree, RowItem* parent = ROW_ROOT, int depth = 0)
{
    QStringList lines;
    for (RowItem* row = tree.GetChildItem(parent); row; row = tree.GetNextSiblingItem(row)) {
        const RowCells* cells = tree.GetItemCells(row);
        QStringList texts;
        for (int col = 0; col < cells->ColumnCount(); ++col)
            texts << cells->Text(col);
        lines << QString(depth, u'.') + texts.join(u'|');
        lines << TreeLines(tree, row, depth + 1);
    }
    return lines;
}

// The row labelled `label` among the children of `parent`, or null.
inline RowItem* RowLabelled(const RowTree& tree, const QString& label, RowItem* parent = ROW_ROOT)
{
    for (RowItem* row = tree.GetChildItem(parent); row; row = tree.GetNextSiblingItem(row)) {
        if (tree.GetItemCells(row)->Text(0) == label)
            return row;
    }
    return nullptr;
}

// The text in column `col` of the row labelled `label`; "<none>" without one.
inline QString ValueOf(const RowTree& tree, const QString& label, RowItem* parent = ROW_ROOT, int col = 1)
{
    RowItem* row = RowLabelled(tree, label, parent);
    return row ? tree.GetItemCells(row)->Text(col) : QStringLiteral("<none>");
}

// Stands in for the main window: records every program message it gets.
class MessageLog : public QObject
{
public:
    struct Message
    {
        int message;
        qintptr wParam;
        QString text;
    };

    MessageLog() { SetAppMessageReceiver(this); }
    ~MessageLog() override { SetAppMessageReceiver(nullptr); }

    bool event(QEvent* event) override
    {
        if (auto* message = dynamic_cast<AppMessageEvent*>(event)) {
            m_messages.append({message->Message(), message->WParam(), message->Text()});
            return true;
        }
        return QObject::event(event);
    }

    // Delivers what was posted and hands over the messages, emptying the log.
    QList<Message> Take()
    {
        QCoreApplication::sendPostedEvents(this);
        return std::exchange(m_messages, {});
    }

private:
    QList<Message> m_messages;
};
