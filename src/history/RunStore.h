#pragma once

#include "history/RunRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The run history: one SQLite file in the user's data folder. Each run is
// written in one transaction (in WAL mode), so a program killed while it
// writes loses that run and nothing else. One object per thread.
class RunStore
{
public:
    using Clock = std::function<QDateTime()>;

    enum class Result { Stored, Full, Failed };

    struct Summary
    {
        qint64 id = 0;
        int tool = 0;
        QString target;
        RunOrigin origin = RunOrigin::Hand;
        QDateTime started;
        QDateTime ended;
        int rowCount = 0;
    };

    // "history.sqlite" in the data folder (XDG_DATA_HOME/Orvane/Quillon).
    static QString DefaultPath();

    explicit RunStore(const QString& path = DefaultPath(), Clock clock = {});
    ~RunStore();
    RunStore(const RunStore&) = delete;
    RunStore& operator=(const RunStore&) = delete;

    // Opens or creates the file. A damaged file is moved aside and a new one
    // started; Notice() then says where the old one went. False when no
    // history can be kept at all (ErrorText() says why).
    bool Open();
    bool IsOpen() const { return m_open; }
    QString Notice() const { return m_notice; }
    QString ErrorText() const { return m_error; }
    QString Path() const { return m_path; }

    // Stores `run` and drops what is beyond `keepRuns` runs of its tool or
    // older than `keepDays`, all in one transaction. Sets run.id.
    Result Store(RunRecord& run, int keepRuns, int keepDays);

    // Newest first; every tool when `tool` is 0.
    QList<Summary> List(int tool = 0) const;
    std::optional<RunRecord> Load(qint64 id) const;
    // The run before `run` of the same tool, target and origin.
    std::optional<qint64> Previous(const RunRecord& run) const;

private:
    bool Prepare();
    bool MoveAside();
    void Close();

    QString m_path;
    QString m_connection;
    Clock m_clock;
    bool m_open = false;
    QString m_notice;
    mutable QString m_error;
};
