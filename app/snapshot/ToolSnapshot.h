#pragma once

#include "PageSnapshot.h"

#include "history/RunRecord.h"

#include "tools/HostToolPage.h"
#include "tools/ScanAddress.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class IpHelper;
class QIODevice;

// One run of a network tool (Ping HOST, Trace HOST, Scanner FIRST LAST)
// without a window, written as the window's File > Save writes the page.
class ToolSnapshot
{
public:
    enum class Result { Written, NotStarted, WriteFailed };

    struct Request
    {
        int pageId;
        QString name;         // "Ping", "Trace", "Scanner"
        QString caption;      // "folder - item", as the view's caption
        QStringList targets;  // the host, or the first and last address
        RunOverrides overrides;
        bool numeric = false; // addresses only, nothing looked up
        PageSnapshot::Format format = PageSnapshot::Format::Text;
    };

    // The tool's page id for its navigation name ("Ping", "Trace",
    // "Scanner", any case), with its caption; nullopt for another name.
    static std::optional<Request> Find(const QString& name);
    // Every tool with its arguments and options, one a line, in navigation
    // order: "Ping HOST [--count N] [--timeout MS] [--summary]".
    static QStringList Synopses();
    // How many targets the tool takes (1 or 2).
    static int TargetCount(int pageId);
    // A dotted IPv4 address or an IPv6 literal; nullopt otherwise.
    static std::optional<ScanAddress> ParseAddress(const QString& text);

    // The run with the stored "MaxItems" applied as the window applies it;
    // `leftOut` is the number of rows that limit trimmed. `run` gets the run
    // as the history keeps it.
    static Result Take(const IpHelper& ip, const Request& request, QIODevice& out, int& leftOut, RunRecord& run,
                       const QDateTime& now = QDateTime::currentDateTime());
};
