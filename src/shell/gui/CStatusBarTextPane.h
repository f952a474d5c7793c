#pragma once

#include <QWidget>

// A status pane with one line of centred text. It widens to its text and
// never narrows, so a counter that ticks does not make its neighbours jump.
class CStatusBarTextPane : public QWidget
{
    Q_OBJECT

public:
    explicit CStatusBarTextPane(const QString& initialText, QWidget* parent = nullptr);

    QString Text() const { return m_text; }
    void SetText(const QString& text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int TextWidth(const QString& text) const;

    QString m_text;
    int m_width;
};
