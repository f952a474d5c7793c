#pragma once

#include <QLineEdit>
#include <QtGlobal>

// An IPv4 address field: four dotted numbers 0-255. A blank number reads as
// 0, as the scanner expects of an empty field.
class CIpAddressEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CIpAddressEdit(QWidget* parent = nullptr);

    // First octet most significant.
    quint32 Address() const;
    void SetAddress(quint32 address);
    bool IsBlank() const;

    QSize sizeHint() const override;

    // Reads "a.b.c.d" (four decimal numbers 0-255, nothing else) into
    // *address; false for any other text.
    static bool ParseAddress(const QString& text, quint32* address);
};
