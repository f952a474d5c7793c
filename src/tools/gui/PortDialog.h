#pragma once

#include "tools/PortEntry.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

// One entry of the scanner's port list: port, protocol and description.
class PortDialog : public QDialog
{
    Q_OBJECT

public:
    // `caption` becomes the title unless it is empty.
    PortDialog(const QString& caption, const PortEntry& entry, QWidget* parent = nullptr);

    // The fields as confirmed by OK.
    PortEntry Entry() const;

    QLineEdit* PortField() const { return m_port; }
    QComboBox* ProtocolBox() const { return m_protocol; }
    QLineEdit* DescriptionField() const { return m_description; }

public Q_SLOTS:
    // Stays open, with a message, on a port that is not a number from 0 to
    // 65535 or an empty description.
    void accept() override;

private:
    void Refuse(QLineEdit* field, const QString& message);

    QLineEdit* m_port;
    QComboBox* m_protocol;
    QLineEdit* m_description;
};
