#pragma once

#include <QString>
#include <QStringList>

// The hosts a tool was started on, most recent first: no two equal (exact,
// case-sensitive), at most kMaxEntries. Used on the user-interface thread
// only (the view and the scheduler's starts both run there).
class HostHistory
{
public:
    static constexpr int kMaxEntries = 128;

    // section: the settings group the list is kept in, e.g. "Settings\\Ping\\History".
    explicit HostHistory(QString section);

    // Moves host to the front (removing an equal entry) and drops the oldest
    // entry beyond the limit.
    void Add(const QString& host);

    const QStringList& Entries() const { return m_entries; }

    // Values "000", "001", ...: reading stops at the first missing or empty one.
    void Load();
    void Save() const;

private:
    QString m_section;
    QStringList m_entries;
};

// Implemented by the tool pages that keep a host history; the view fills its
// host box from it when such a page is shown.
class HostHistoryOwner
{
public:
    virtual const HostHistory& GetHostHistory() const = 0;

protected:
    ~HostHistoryOwner() = default;
};
