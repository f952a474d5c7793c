#include "history/RunStore.h"

#include "util/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <atomic>

namespace {

constexpr int kMovedAsideText = 380;  // "The run history %1 was damaged: ..."
constexpr int kFullText = 381;        // "The run history could not be stored: the disk is full."
constexpr int kNotStoredText = 382;   // "The run history could not be stored: %1"

// SQLite's result codes as the driver reports them.
const QString kCorrupt = QStringLiteral("11");
const QString kNotADatabase = QStringLiteral("26");
const QString kFull = QStringLiteral("13");

const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS runs ("
    " id INTEGER PRIMARY KEY,"
    " tool INTEGER NOT NULL,"
    " target TEXT NOT NULL,"
    " origin TEXT NOT NULL,"
    " settings TEXT NOT NULL,"
    " started INTEGER NOT NULL,"  // ms since 1970 UTC
    " ended INTEGER NOT NULL,"
    " utc_offset INTEGER NOT NULL," // seconds, as the clock showed it
    " columns TEXT NOT NULL,"     // JSON array of the headers
    " row_count INTEGER NOT NULL,"
    " rows TEXT NOT NULL)",       // JSON array of [indent, image, [cells]]
    "CREATE INDEX IF NOT EXISTS runs_by_tool ON runs (tool, started)",
    "CREATE INDEX IF NOT EXISTS runs_by_target ON runs (tool, target, origin, id)",
};

bool IsDamage(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    return code == kCorrupt || code == kNotADatabase;
}

QByteArray RowsJson(const QList<RunRow>& rows)
{
    QJsonArray array;
    for (const RunRow& row : rows)
        array.append(QJsonArray{row.indent, row.image, QJsonArray::fromStringList(row.cells)});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<RunRow> RowsFrom(const QByteArray& json)
{
    QList<RunRow> rows;
    const QJsonArray array = QJsonDocument::fromJson(json).array();
    rows.reserve(array.size());
    for (const QJsonValue& value : array) {
        const QJsonArray row = value.toArray();
        RunRow entry{row.at(0).toInt(), row.at(1).toInt(-1), {}};
        for (const QJsonValue& cell : row.at(2).toArray())
            entry.cells << cell.toString();
        rows.append(entry);
    }
    return rows;
}

QStringList ColumnsFrom(const QByteArray& json)
{
    QStringList columns;
    for (const QJsonValue& value : QJsonDocument::fromJson(json).array())
        columns << value.toString();
    return columns;
}

QDateTime TimeFrom(qint64 ms, int offset)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, offset);
}

QString NewConnectionName()
{
    static std::atomic<int> next{0};
    return QStringLiteral("quillon-history-%1").arg(next.fetch_add(1));
}

} // namespace

QString RunStore::DefaultPath()
{
    // Settings go under Orvane/Quillon; the data folder follows it.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data + QStringLiteral("/Orvane/Quillon/history.sqlite");
}

RunStore::RunStore(const QString& path, Clock clock)
    : m_path(path)
    , m_connection(NewConnectionName())
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
}

RunStore::~RunStore()
{
    Close();
}

void RunStore::Close()
{
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
}

bool RunStore::Open()
{
    if (m_open)
        return true;
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        m_error = QStringLiteral("cannot create the folder of %1").arg(m_path);
        return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_path);
    }
    if (Prepare())
        return m_open = true;
    return false;
}

bool RunStore::Prepare()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.open()) {
        m_error = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    bool damaged = false;
    const auto run = [&](const QString& sql) {
        if (query.exec(sql))
            return true;
        damaged = IsDamage(query.lastError());
        m_error = query.lastError().text();
        return false;
    };
    bool ok = run(QStringLiteral("PRAGMA journal_mode=WAL"));
    if (ok && run(QStringLiteral("PRAGMA quick_check")) && query.next()
        && query.value(0).toString() != QLatin1String("ok")) {
        damaged = true;
        ok = false;
    }
    for (const char* statement : kSchema) {
        if (ok)
            ok = run(QLatin1String(statement));
    }
    // A commit in WAL mode is safe from a killed program with NORMAL.
    if (ok)
        ok = run(QStringLiteral("PRAGMA synchronous=NORMAL"));
    query = QSqlQuery();
    db = QSqlDatabase();
    if (ok)
        return true;
    if (!damaged || !m_notice.isEmpty())
        return false;
    // Once only: a file that is damaged again after the move stays an error.
    return MoveAside() && Prepare();
}

bool RunStore::MoveAside()
{
    QSqlDatabase::database(m_connection, false).close();
    const QString aside = m_path + QStringLiteral(".damaged-")
                          + m_clock().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (!QFile::rename(m_path, aside)) {
        m_error = QStringLiteral("cannot move %1 aside").arg(m_path);
        return false;
    }
    // The old log would be replayed into the new file.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (QFile::exists(m_path + QLatin1String(suffix)))
            QFile::rename(m_path + QLatin1String(suffix), aside + QLatin1String(suffix));
    }
    m_notice = LoadString(kMovedAsideText).arg(m_path, aside);
    return true;
}

RunStore::Result RunStore::Store(RunRecord& run, int keepRuns, int keepDays)
{
    if (!m_open && !Open())
        return Result::Failed;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlError failure;
    if (!db.transaction()) {
        failure = db.lastError();
    } else {
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral(
            "INSERT INTO runs (tool, target, origin, settings, started, ended, utc_offset, columns, row_count, rows)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        insert.addBindValue(run.tool);
        insert.addBindValue(run.target);
        insert.addBindValue(RunTools::OriginName(run.origin));
        insert.addBindValue(QString::fromUtf8(QJsonDocument(run.settings).toJson(QJsonDocument::Compact)));
        insert.addBindValue(run.started.toMSecsSinceEpoch());
        insert.addBindValue(run.ended.toMSecsSinceEpoch());
        insert.addBindValue(run.started.offsetFromUtc());
        insert.addBindValue(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(run.columns))
                                                  .toJson(QJsonDocument::Compact)));
        insert.addBindValue(int(run.rows.size()));
        insert.addBindValue(QString::fromUtf8(RowsJson(run.rows)));
        bool ok = insert.exec();
        const qint64 id = insert.lastInsertId().toLongLong();
        QSqlQuery prune(db);
        if (ok) {
            prune.prepare(QStringLiteral("DELETE FROM runs WHERE tool = ? AND id NOT IN"
                                         " (SELECT id FROM runs WHERE tool = ? ORDER BY started DESC, id DESC LIMIT ?)"));
            prune.addBindValue(run.tool);
            prune.addBindValue(run.tool);
            prune.addBindValue(keepRuns);
            ok = prune.exec();
        }
        if (ok) {
            prune.prepare(QStringLiteral("DELETE FROM runs WHERE ended < ?"));
            prune.addBindValue(m_clock().addDays(-keepDays).toMSecsSinceEpoch());
            ok = prune.exec();
        }
        if (ok && db.commit()) {
            run.id = id;
            return Result::Stored;
        }
        failure = !ok ? (insert.lastError().isValid() ? insert.lastError() : prune.lastError()) : db.lastError();
        db.rollback();
    }
    if (failure.nativeErrorCode() == kFull) {
        m_error = LoadString(kFullText);
        return Result::Full;
    }
    m_error = LoadString(kNotStoredText).arg(failure.text());
    return Result::Failed;
}

QList<RunStore::Summary> RunStore::List(int tool) const
{
    QList<Summary> runs;
    if (!m_open)
        return runs;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT id, tool, target, origin, started, ended, utc_offset, row_count FROM runs"
                                 " WHERE ? = 0 OR tool = ? ORDER BY started DESC, id DESC"));
    query.addBindValue(tool);
    query.addBindValue(tool);
    if (!query.exec()) {
        m_error = query.lastError().text();
        return runs;
    }
    while (query.next()) {
        const int offset = query.value(6).toInt();
        runs.append({query.value(0).toLongLong(), query.value(1).toInt(), query.value(2).toString(),
                     RunTools::OriginNamed(query.value(3).toString()).value_or(RunOrigin::Hand),
                     TimeFrom(query.value(4).toLongLong(), offset), TimeFrom(query.value(5).toLongLong(), offset),
                     query.value(7).toInt()});
    }
    return runs;
}

std::optional<RunRecord> RunStore::Load(qint64 id) const
{
    if (!m_open)
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT tool, target, origin, settings, started, ended, utc_offset, columns, rows"
                                 " FROM runs WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec() || !query.next()) {
        m_error = query.lastError().text();
        return std::nullopt;
    }
    RunRecord run;
    run.id = id;
    run.tool = query.value(0).toInt();
    run.target = query.value(1).toString();
    run.origin = RunTools::OriginNamed(query.value(2).toString()).value_or(RunOrigin::Hand);
    run.settings = QJsonDocument::fromJson(query.value(3).toString().toUtf8()).object();
    const int offset = query.value(6).toInt();
    run.started = TimeFrom(query.value(4).toLongLong(), offset);
    run.ended = TimeFrom(query.value(5).toLongLong(), offset);
    run.columns = ColumnsFrom(query.value(7).toString().toUtf8());
    run.rows = RowsFrom(query.value(8).toString().toUtf8());
    return run;
}

std::optional<qint64> RunStore::Previous(const RunRecord& run) const
{
    if (!m_open)
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("SELECT id FROM runs WHERE tool = ? AND target = ? AND origin = ? AND id < ?"
                                 " ORDER BY id DESC LIMIT 1"));
    query.addBindValue(run.tool);
    query.addBindValue(run.target);
    query.addBindValue(RunTools::OriginName(run.origin));
    query.addBindValue(run.id);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}
