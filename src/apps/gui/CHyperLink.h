#pragma once

#include <QColor>
#include <QLabel>

class DesktopOpener;

// A clickable link label: coloured, underlined text, hand cursor, tooltip with
// the target, keyboard activation and a visited state.
class CHyperLink : public QLabel
{
    Q_OBJECT

public:
    enum StyleBit : unsigned {
        kUnderline = 0x01,
        kHoverColour = 0x02,
        kAutoSize = 0x04,
        kOpenOnPress = 0x08,
        kFocusOnClick = 0x10,
        kNoHandCursor = 0x20,
        kNoActiveColour = 0x40,
    };
    static constexpr unsigned kDefaultStyle = kUnderline | kAutoSize | kFocusOnClick;

    static constexpr QColor kLinkColour{0, 0, 255};
    static constexpr QColor kActiveColour{0, 128, 128};
    static constexpr QColor kVisitedColour{128, 0, 128};
    static constexpr QColor kHoverColourValue{255, 0, 0};

    // An empty target becomes the text; an empty text shows the target.
    CHyperLink(const QString& text, const QString& target, QWidget* parent = nullptr,
               unsigned style = kDefaultStyle);

    void SetLinkText(const QString& text);
    QString Target() const { return m_target; }
    unsigned Style() const { return m_style; }

    bool IsOver() const { return m_over; }
    bool IsActive() const { return m_active; }
    bool IsVisited() const { return m_visited; }
    // The colour the text has in the current state (before any adjustment
    // for a dark background).
    QColor StateColour() const;

    // Tests and embedders may route opening elsewhere; the default is the
    // desktop's own opener.
    void SetOpener(DesktopOpener* opener) { m_opener = opener; }

Q_SIGNALS:
    void LinkOpened(int result);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Open();
    void AutoSize();
    void ApplyColour();

    bool m_over = false;
    bool m_active = false;
    bool m_visited = false;
    unsigned m_style;
    QString m_target;
    DesktopOpener* m_opener;
    bool m_applyingColour = false;
};
