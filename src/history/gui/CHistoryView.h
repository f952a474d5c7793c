#pragma once

#include "history/RunStore.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// Tools > History: the stored runs, newest first. A run opens as its page
// showed it; two runs of the same tool and target compare into the list of
// what changed from the older to the newer.
class CHistoryView : public QDialog
{
    Q_OBJECT

public:
    // `tool`: the page id whose runs are listed first, 0 for every tool.
    explicit CHistoryView(RunStore& store, int tool = 0, QWidget* parent = nullptr);

    QComboBox* ToolBox() const { return m_tools; }
    QTreeWidget* Runs() const { return m_runs; }
    QTreeWidget* Details() const { return m_details; }
    QLabel* DetailsCaption() const { return m_caption; }
    QPushButton* OpenButton() const { return m_open; }
    QPushButton* CompareButton() const { return m_compare; }

    void Refill();
    void OpenSelected();
    void CompareSelected();

private:
    QList<qint64> SelectedIds() const;
    void UpdateButtons();

    RunStore& m_store;
    QComboBox* m_tools;
    QTreeWidget* m_runs;
    QLabel* m_caption;
    QTreeWidget* m_details;
    QPushButton* m_open;
    QPushButton* m_compare;
};
