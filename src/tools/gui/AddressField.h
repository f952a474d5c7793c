#pragma once

#include <QLineEdit>
#include <QtGlobal>

// An IPv4 address typed as up to four dotted numbers 0-255; a blank number
// reads as 0, a blank field as 0.0.0.0.
class AddressField : public QLineEdit
{
    Q_OBJECT

public:
    explicit AddressField(QWidget* parent = nullptr);

    // Host byte order, first number most significant.
    quint32 Address() const;
    void SetAddress(quint32 address);
};
