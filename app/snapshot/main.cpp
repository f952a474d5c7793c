// quillon-snapshot: one information page's table, read once without a window,
// or one run of a network tool, written in the form the window's File > Save
// writes.
#include "PageSnapshot.h"
#include "SnapshotPages.h"
#include "ToolSnapshot.h"

#include "history/HistorySettings.h"
#include "history/HistoryTables.h"
#include "history/RunDiff.h"
#include "history/RunStore.h"
#include "netstack/ConnectionPage.h"
#include "netstack/TcpConnectionsPage.h"
#include "netstack/IpHelper.h"
#include "pages/InfoPage.h"
#include "pages/PageIds.h"
#include "core/GeneralSettings.h"
#include "core/Profile.h"
#include "util/FileText.h"
#include "util/TerminalText.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// The most a snapshot waits for the host names its pass asked for, all of
// them together: a resolver that does not answer would block each lookup for
// its own time-out.
constexpr std::chrono::seconds kNamesWait{5};
// A day of Trace rounds at one a second.
constexpr int kMostRounds = 86400;

void Say(const QString& text)
{
    std::fprintf(stderr, "quillon-snapshot: %s\n", qPrintable(text));
}

int Fail(int code, const QString& text)
{
    Say(text);
    return code;
}

bool WriteAll(QIODevice& out, const QByteArray& bytes)
{
    return out.write(bytes) == bytes.size();
}

// Standard output, or the file in place of an earlier one; `error` says why
// a file could not be written.
bool WriteOut(const QString& fileName, const QByteArray& bytes, QString& error,
              PageSnapshot::Format format = PageSnapshot::Format::Text)
{
    if (!fileName.isEmpty())
        return ReplaceFile(fileName, bytes, error);
    QFile out;
    if (!out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // Names and descriptions come from the system and may hold control
    // sequences: a terminal shows them escaped, a file or pipe gets them as
    // they are. JSON holds nothing to act on: it is written escaped already.
    if (isatty(STDOUT_FILENO) && format != PageSnapshot::Format::Json)
        return WriteAll(out, TerminalText(QString::fromUtf8(bytes)).toUtf8());
    return WriteAll(out, bytes);
}

int WriteResult(const QString& fileName, const QByteArray& bytes, PageSnapshot::Format format)
{
    QString error;
    if (WriteOut(fileName, bytes, error, format))
        return 0;
    const QString what = fileName.isEmpty() ? QStringLiteral("the output") : fileName;
    return Fail(kExitFailed, error.isEmpty() ? QStringLiteral("cannot write %1").arg(what)
                                             : QStringLiteral("cannot write %1: %2").arg(what, error));
}

// The run goes into the history; a failure there is told, but the run's
// output stands.
void KeepInHistory(RunRecord& run)
{
    RunStore store;
    if (!store.Open()) {
        Say(store.ErrorText());
        return;
    }
    if (!store.Notice().isEmpty())
        Say(store.Notice());
    const HistorySettings settings = HistorySettings::Load();
    if (store.Store(run, settings.keepRuns, settings.keepDays) != RunStore::Result::Stored)
        Say(store.ErrorText());
}

int WriteTable(const QCommandLineParser& parser, const QString& page, const HistoryTables::Table& table,
               PageSnapshot::Format format)
{
    QList<TableText::Row> rows;
    rows.reserve(table.rows.size());
    for (qsizetype i = 0; i < table.rows.size(); ++i)
        rows.append({&table.rows[i], table.indents[i]});
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    if (!PageSnapshot::Write({page, table.caption, format}, table.headers, rows, text))
        return Fail(kExitFailed, QStringLiteral("cannot write the output"));
    return WriteResult(parser.value(QStringLiteral("o")), text.data(), format);
}

// --history [TOOL]: the stored runs, newest first.
int ListHistory(const QCommandLineParser& parser, PageSnapshot::Format format)
{
    const QStringList names = parser.positionalArguments();
    int tool = 0;
    if (names.size() > 1)
        return Fail(kExitUsage, QStringLiteral("--history takes one tool at most"));
    if (!names.isEmpty()) {
        const std::optional<int> named = RunTools::Named(names.constFirst());
        if (!named)
            return Fail(kExitUsage, QStringLiteral("\"%1\" is not a tool (Scanner, Ping, Trace)").arg(names.constFirst()));
        tool = *named;
    }
    RunStore store;
    if (!store.Open())
        return Fail(kExitFailed, store.ErrorText());
    if (!store.Notice().isEmpty())
        Say(store.Notice());
    return WriteTable(parser, QStringLiteral("History"), HistoryTables::Runs(store.List(tool)), format);
}

// --diff RUN1 RUN2: what changed from the first run to the second.
int DiffRuns(const QCommandLineParser& parser, PageSnapshot::Format format)
{
    const QStringList ids = parser.positionalArguments();
    if (ids.size() != 2)
        return Fail(kExitUsage, QStringLiteral("--diff takes two run numbers (--history lists them)"));
    RunStore store;
    if (!store.Open())
        return Fail(kExitFailed, store.ErrorText());
    std::optional<RunRecord> runs[2];
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        const qint64 id = ids[i].toLongLong(&ok);
        if (ok)
            runs[i] = store.Load(id);
        if (!runs[i])
            return Fail(kExitUsage, QStringLiteral("no run is numbered \"%1\" (--history lists them)").arg(ids[i]));
    }
    if (runs[0]->tool != runs[1]->tool || runs[0]->target != runs[1]->target)
        return Fail(kExitUsage, QStringLiteral("runs %1 and %2 are not of the same tool and target").arg(ids[0], ids[1]));
    const HistorySettings settings = HistorySettings::Load();
    const QList<RunDiff::Change> changes =
        RunDiff::Compare(*runs[0], *runs[1], {settings.rttThreshold, settings.lossThreshold});
    return WriteTable(parser, QStringLiteral("Diff"), HistoryTables::Changes(*runs[0], *runs[1], changes), format);
}

// A whole number from `low` to `high` for an option given on the command line.
bool ReadOverride(const QCommandLineParser& parser, const QString& name, int low, int high, std::optional<int>& value)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const int number = parser.value(name).toInt(&ok);
    if (!ok || number < low || number > high)
        return false;
    value = number;
    return true;
}

int RunTool(const IpHelper& access, const QCommandLineParser& parser, PageSnapshot::Format format,
            ToolSnapshot::Request request)
{
    const QString tool = parser.positionalArguments().constFirst();
    request.targets = parser.positionalArguments().mid(1);
    const int targets = ToolSnapshot::TargetCount(request.pageId);
    if (request.targets.size() != targets)
        return Fail(kExitUsage, targets == 1 ? QStringLiteral("%1 takes one host").arg(tool)
                                             : QStringLiteral("%1 takes a first and a last IP address").arg(tool));
    if (targets == 2) {
        for (const QString& address : std::as_const(request.targets)) {
            if (!ToolSnapshot::ParseAddress(address))
                return Fail(kExitUsage, QStringLiteral("\"%1\" is not an IP address").arg(address));
        }
    }
    if (!ReadOverride(parser, QStringLiteral("count"), 1, 1000, request.overrides.count)
        || !ReadOverride(parser, QStringLiteral("timeout"), 1, 60000, request.overrides.timeout)
        || !ReadOverride(parser, QStringLiteral("hops"), 1, 255, request.overrides.hops))
        return Fail(kExitUsage, QStringLiteral("--count is 1 to 1000, --timeout 1 to 60000, --hops 1 to 255"));
    if (!ReadOverride(parser, QStringLiteral("rounds"), 1, kMostRounds, request.overrides.rounds))
        return Fail(kExitUsage, QStringLiteral("--rounds is 1 to %1").arg(kMostRounds));
    if (request.overrides.rounds && request.pageId != kPageTrace)
        return Fail(kExitUsage, QStringLiteral("--rounds is for Trace only"));
    request.overrides.summary = parser.isSet(QStringLiteral("summary"));
    if (request.overrides.summary && request.pageId != kPagePing)
        return Fail(kExitUsage, QStringLiteral("--summary is for Ping"));
    request.numeric = parser.isSet(QStringLiteral("n"));
    request.format = format;

    if (access.GetStartupStatus() < 0)
        return Fail(kExitFailed, QStringLiteral("the network access layer did not start"));
    GeneralSettings::Load();
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    int leftOut = 0;
    RunRecord run;
    const ToolSnapshot::Result result = ToolSnapshot::Take(access, request, text, leftOut, run);
    if (result == ToolSnapshot::Result::NotStarted)
        return Fail(kExitFailed, QStringLiteral("%1 could not run").arg(tool));
    KeepInHistory(run);
    if (result == ToolSnapshot::Result::WriteFailed)
        return Fail(kExitFailed, QStringLiteral("cannot write the output"));
    const int written = WriteResult(parser.value(QStringLiteral("o")), text.data(), format);
    // The table alone does not show that its oldest rows are missing.
    if (written == 0 && leftOut > 0)
        Say(QStringLiteral("%1 %2 left out: MaxItems is %3")
                .arg(leftOut)
                .arg(leftOut == 1 ? QStringLiteral("row") : QStringLiteral("rows"))
                .arg(GeneralSettings::MaxItems()));
    return written;
}

// With host names on, the TCP page's pass shows numbers where a lookup had
// not answered yet: wait for them, bounded, and read the page once more.
PageSnapshot::Settle WaitForNames(PageWorker& page)
{
    auto* connections = dynamic_cast<TcpConnectionsPage*>(&page);
    if (!connections || !connections->Settings().ShowHostName())
        return {};
    return [connections] {
        AddressNames& names = connections->Names();
        names.WaitUntilAnswered(std::chrono::steady_clock::now() + kNamesWait);
        return names.Arrivals() > 0;
    };
}

} // namespace

int main(int argc, char** argv)
{
    // As in the window: the network access object first, ended last.
    IpHelper& access = IpHelper::Instance();
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromLatin1(Profile::kOrganization));
    QCoreApplication::setApplicationName(QString::fromLatin1(Profile::kApplication));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Reads one information page once, or runs one network tool once, and writes its table as the "
        "window's File > Save does."));
    parser.addHelpOption();
    const QCommandLineOption list(QStringLiteral("list"),
                                  QStringLiteral("Print the page names, then the tools with their arguments, "
                                                 "and exit."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write to <file> instead of standard output."),
                                    QStringLiteral("file"));
    const QCommandLineOption numeric({QStringLiteral("n"), QStringLiteral("numeric")},
                                     QStringLiteral("Show addresses and ports as numbers on the connection pages, "
                                                    "whatever the settings say (nothing is looked up)."));
    const QCommandLineOption count(QStringLiteral("count"),
                                   QStringLiteral("Ping, Trace: echo requests per run or per hop, this run only."),
                                   QStringLiteral("n"));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("Ping, Trace, Scanner: milliseconds to wait for each answer, "
                                                    "this run only."),
                                     QStringLiteral("ms"));
    const QCommandLineOption hops(QStringLiteral("hops"), QStringLiteral("Trace: the most hops, this run only."),
                                  QStringLiteral("n"));
    const QCommandLineOption summary(QStringLiteral("summary"),
                                     QStringLiteral("Ping: a summary row under the host, as ping prints it when it "
                                                    "ends: sent, received, loss, min/avg/max/mdev."));
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("Write the table as text (the default, as File > Save "
                                                   "writes it), json or csv."),
                                    QStringLiteral("format"), QStringLiteral("text"));
    const QCommandLineOption noProcess(QStringLiteral("no-process"),
                                       QStringLiteral("Leave out the Process column of the connection pages, "
                                                      "this run only."));
    const QCommandLineOption history(QStringLiteral("history"),
                                     QStringLiteral("List the stored runs of the tools, newest first; with a tool "
                                                    "name (Scanner, Ping, Trace) only that tool's."));
    const QCommandLineOption diff(QStringLiteral("diff"),
                                  QStringLiteral("Compare two stored runs of the same tool and target, named by "
                                                 "their numbers: what changed from the first to the second."));
    parser.addOptions({list, output, numeric, noProcess, count, timeout, hops, summary, format, history, diff});
    parser.addOption({QStringLiteral("rounds"),
                      QStringLiteral("Trace: probe the path this many rounds, a round a second at most, and show "
                                     "each hop's loss and times over them."),
                      QStringLiteral("n")});
    parser.addPositionalArgument(QStringLiteral("page"), QStringLiteral("The page, named as the navigation does, "
                                                                        "e.g. \"Connections/TCP\"; or Ping HOST, "
                                                                        "Trace HOST, Scanner FIRST LAST; a tool "
                                                                        "after --history, two run numbers after "
                                                                        "--diff."));
    if (!parser.parse(QCoreApplication::arguments()))
        return Fail(kExitUsage, parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);

    if (parser.isSet(list)) {
        QByteArray names;
        for (const SnapshotPages::Entry& entry : SnapshotPages::All())
            names += entry.name.toUtf8() + '\n';
        for (const QString& tool : ToolSnapshot::Synopses())
            names += tool.toUtf8() + '\n';
        QString error;
        return WriteOut({}, names, error) ? 0 : kExitFailed;
    }
    const std::optional<PageSnapshot::Format> form = PageSnapshot::FormatNamed(parser.value(format));
    if (!form)
        return Fail(kExitUsage, QStringLiteral("--format is text, json or csv"));
    if (parser.isSet(history) && parser.isSet(diff))
        return Fail(kExitUsage, QStringLiteral("--history and --diff go one at a time"));
    if (parser.isSet(history))
        return ListHistory(parser, *form);
    if (parser.isSet(diff))
        return DiffRuns(parser, *form);
    const QStringList pageNames = parser.positionalArguments();
    if (!pageNames.isEmpty()) {
        if (auto tool = ToolSnapshot::Find(pageNames.constFirst()))
            return RunTool(access, parser, *form, *tool);
    }
    if (pageNames.size() != 1)
        return Fail(kExitUsage, QStringLiteral("name one page (--list shows the names)"));
    const auto entry = SnapshotPages::Find(pageNames.constFirst());
    if (!entry)
        return Fail(kExitUsage, QStringLiteral("no page is named \"%1\" (--list shows the names)")
                                    .arg(pageNames.constFirst()));

    // The window ends here too when the system cannot be read at all.
    if (access.GetStartupStatus() < 0)
        return Fail(kExitFailed, QStringLiteral("the network access layer did not start"));
    GeneralSettings::Load();
    auto page = SnapshotPages::Create(entry->pageId);
    if (auto* connections = dynamic_cast<ConnectionPage*>(page.get()); connections && parser.isSet(numeric)) {
        // For this run only: nothing is saved.
        connections->Settings().SetShowHostName(false);
        connections->Settings().SetShowPortName(false);
    }
    if (auto* connections = dynamic_cast<ConnectionPage*>(page.get()); connections && parser.isSet(noProcess))
        connections->Settings().SetShowProcess(false); // this run only

    QBuffer text;
    text.open(QIODevice::WriteOnly);
    const PageSnapshot::Result result =
        PageSnapshot::Take(*page, {entry->name, entry->caption, *form}, text, WaitForNames(*page));
    // The page says why in its one row; to a script that is no table.
    const QString refused = result == PageSnapshot::Result::Written ? SnapshotPages::Refusal(*page) : QString();
    page.reset();
    if (result == PageSnapshot::Result::NotRead)
        return Fail(kExitFailed, QStringLiteral("the system did not answer for \"%1\"").arg(entry->name));
    if (!refused.isEmpty())
        return Fail(kExitFailed, QStringLiteral("\"%1\" could not be read: %2").arg(entry->name, refused));
    if (result != PageSnapshot::Result::Written)
        return Fail(kExitFailed, QStringLiteral("cannot write the output"));
    return WriteResult(parser.value(output), text.data(), *form);
}
