#pragma once

#include <QIcon>
#include <QWidget>

class QListWidget;
class QToolBox;

// The navigation bar: folders, each a column of large-icon items. Opening a
// folder alone selects nothing; choosing an item reports it.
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
    QString FolderText(int folder) const;
    QString ItemText(int folder, int item) const;

    int CurrentFolder() const;
    // Opens `folder`, selects `item` in it and reports the item as a click
    // would. Indexes that name no entry are ignored.
    void SetSelection(int folder, int item);

Q_SIGNALS:
    // An item of the current folder was chosen (again, possibly).
    void ItemSelected(int item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* List(int folder) const;

    QToolBox* m_folders;
};
