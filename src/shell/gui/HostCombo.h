#pragma once

#include <QComboBox>
#include <QStringList>

// The host box shared by ping and trace: an editable drop-down whose list is
// the tool's history. The list is kept here, not by Qt's insert policy, so
// that it follows the tool's own rules.
class HostCombo : public QComboBox
{
    Q_OBJECT

public:
    static constexpr int kMaxEntries = 128;

    explicit HostCombo(QWidget* parent = nullptr);

    // Replaces the list; the edit text is left as it is.
    void SetHistory(const QStringList& hosts);

    // After a start on host: the first entry that begins with host (any case)
    // goes, host goes on top, and the list is cut back to kMaxEntries.
    void PutOnTop(const QString& host);

    QStringList Entries() const;
};
