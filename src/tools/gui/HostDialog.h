#pragma once

#include <QDialog>

class QLineEdit;

// One host of a schedule's list. With `addressOnly` (the scanner's list) a
// name is refused.
class HostDialog : public QDialog
{
    Q_OBJECT

public:
    // `caption` becomes the title unless it is empty.
    HostDialog(const QString& caption, const QString& host, bool addressOnly, QWidget* parent = nullptr);

    QString Host() const;
    QLineEdit* HostField() const { return m_host; }

public Q_SLOTS:
    // Stays open, with a message, on an empty host or a refused name.
    void accept() override;

private:
    QLineEdit* m_host;
    bool m_addressOnly;
};
