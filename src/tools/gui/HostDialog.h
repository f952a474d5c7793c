#pragma once

#include <QDialog>

class QLineEdit;

// One host of a schedule's list. With `addressOnly` (the scanner's list) a
// name is refused, and an IPv6 address that the scanner would refuse.
class HostDialog : public QDialog
{
    Q_OBJECT

public:
    // `caption` becomes the title unless it is empty.
    HostDialog(const QString& caption, const QString& host, bool addressOnly, QWidget* parent = nullptr);

    QString Host() const;
    // Why a host is refused where an address is wanted: 0 for a dotted
    // address or an IPv6 literal that the scanner takes, else the string
    // that says why.
    static int AddressRefusal(const QString& host);
    QLineEdit* HostField() const { return m_host; }

public Q_SLOTS:
    // Stays open, with a message, on an empty host or a refused name.
    void accept() override;

private:
    QLineEdit* m_host;
    bool m_addressOnly;
};
