#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

// The traffic pane: one icon of a set, drawn to fill the pane.
class CStatusBarIconPane : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kIconSize = 16;

    explicit CStatusBarIconPane(QWidget* parent = nullptr);

    void SetIcons(const QList<QIcon>& icons);
    int Index() const { return m_index; }
    // Repaints only when the index changes; returns whether it did.
    bool SetIndex(int index);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QIcon> m_icons;
    int m_index = 0;
};
