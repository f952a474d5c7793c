#pragma once

#include "tools/ScanAddress.h"

#include <QLineEdit>
#include <QVariant>
#include <QtGlobal>

// An IP address typed as text: an IPv4 address as up to four dotted numbers
// 0-255, where a blank number reads as 0 and a blank field as 0.0.0.0;
// with both families on, an IPv6 literal too (a link-local one with "%" and
// its zone).
class AddressField : public QLineEdit
{
    Q_OBJECT

public:
    enum class Families { V4, Both };

    explicit AddressField(QWidget* parent = nullptr, Families families = Families::V4);

    // IPv4, host byte order, first number most significant.
    quint32 Address() const;
    void SetAddress(quint32 address);
    void SetValue(const ScanAddress& address);
    // As the scanner's Start takes it: the IPv4 number, or an IPv6 text.
    QVariant Value() const;
    void SetValue(const QVariant& value);

    // Before a scan: a last address below the first (of the same family)
    // is raised to the first, and shown so.
    static void KeepOrdered(const AddressField& first, AddressField& last);

    QSize sizeHint() const override;

private:
    bool IsV6Text() const;

    const Families m_families;
};
