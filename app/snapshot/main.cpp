// quillon-snapshot: one information page's table, read once without a window,
// or one run of a network tool, written in the form the window's File > Save
// writes.
#include "PageSnapshot.h"
#include "SnapshotPages.h"
#include "ToolSnapshot.h"

#include "netstack/ConnectionPage.h"
#include "netstack/TcpConnectionsPage.h"
#include "netstack/IpHelper.h"
#include "pages/InfoPage.h"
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
    request.numeric = parser.isSet(QStringLiteral("n"));
    request.format = format;

    if (access.GetStartupStatus() < 0)
        return Fail(kExitFailed, QStringLiteral("the network access layer did not start"));
    GeneralSettings::Load();
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    int leftOut = 0;
    const ToolSnapshot::Result result = ToolSnapshot::Take(access, request, text, leftOut);
    if (result == ToolSnapshot::Result::NotStarted)
        return Fail(kExitFailed, QStringLiteral("%1 could not run").arg(tool));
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
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("Write the table as text (the default, as File > Save "
                                                   "writes it), json or csv."),
                                    QStringLiteral("format"), QStringLiteral("text"));
    const QCommandLineOption noProcess(QStringLiteral("no-process"),
                                       QStringLiteral("Leave out the Process column of the connection pages, "
                                                      "this run only."));
    parser.addOptions({list, output, numeric, noProcess, count, timeout, hops, format});
    parser.addPositionalArgument(QStringLiteral("page"), QStringLiteral("The page, named as the navigation does, "
                                                                        "e.g. \"Connections/TCP\"; or Ping HOST, "
                                                                        "Trace HOST, Scanner FIRST LAST."));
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
