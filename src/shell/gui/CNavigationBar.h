#pragma once

#include <QIcon>
#include <QStringList>
#include <QWidget>

class QListWidget;
class QToolBox;

// The navigation bar: folders, each a column of large-icon items. Opening a
// folder alone selects nothing, and neither does giving a folder the
// keyboard focus; choosing an item reports it. At most one item of the whole
// bar is selected: the one last chosen.
class CNavigationBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kIconSize = 32;

    explicit CNavigationBar(QWidget* parent = nullptr);

    int AddFolder(const QString& text);
    void AddItem(int folder, const QString& text, const QIcon& icon);

    int FolderCount() const;
    int ItemCount(int folder) const;
    // The full texts, whatever the bar has room to show.
    QString FolderText(int folder) const;
    QString ItemText(int folder, int item) const;
    // What a folder's header shows: its text, or an elided form of it with
    // the full text as the header's tooltip.
    QString FolderLabel(int folder) const;
    QString FolderToolTip(int folder) const;

    int CurrentFolder() const;
    // Opens `folder`, selects `item` in it and reports the item as a click
    // would. Indexes that name no entry are ignored.
    void SetSelection(int folder, int item);

Q_SIGNALS:
    // An item of the current folder was chosen (again, possibly).
    void ItemSelected(int item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QListWidget* List(int folder) const;
    void Report(QListWidget* list, int row);
    void UpdateFolderLabels();

    QToolBox* m_folders;
    QStringList m_folderTexts;
};
