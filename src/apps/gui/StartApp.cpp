#include "apps/gui/StartApp.h"

#include "apps/gui/AppList.h"
#include "apps/gui/DesktopEntries.h"
#include "apps/gui/DesktopOpener.h"
#include "util/StringTable.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

constexpr int kCouldNotStart = 280;  // "The program %1 could not be started: %2."
constexpr int kNotFound = 281;       // "it was not found"
constexpr int kNotExecutable = 282;  // "it is not executable"
constexpr int kSystemRefused = 283;  // "the system did not start it"
constexpr int kCannotStart = 284;    // "The program %1 cannot be started: %2."

ProgramState StateOf(const QFileInfo& file)
{
    if (!file.exists())
        return ProgramState::kNotFound;
    return file.isFile() && file.isExecutable() ? ProgramState::kRunnable : ProgramState::kNotExecutable;
}

QString Reason(ProgramState state)
{
    switch (state) {
    case ProgramState::kNotFound: return LoadString(kNotFound);
    case ProgramState::kNotExecutable: return LoadString(kNotExecutable);
    case ProgramState::kRunnable: break;
    }
    // There, and still not started: the start itself failed.
    return LoadString(kSystemRefused);
}

} // namespace

bool IsAddressText(const QString& text)
{
    if (text.isEmpty() || text.startsWith(u'-'))
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
               c == u'.';
    });
}

QString RowAddress(const QString& cell)
{
    static const QRegularExpression named(QStringLiteral("^.+ \\[([^\\]]*)\\]$"));
    const QRegularExpressionMatch match = named.match(cell);
    return match.hasMatch() ? match.captured(1) : cell;
}

bool StartApp(const AppList& apps, int index, const QString& address, DesktopOpener& opener, QString* whyNot)
{
    if (index < 0 || index >= apps.GetCount() || !IsAddressText(address))
        return false;
    const std::optional<QStringList> arguments = DesktopEntries::SplitLine(apps.GetParameter(index), true);
    if (!arguments)
        return false;
    QStringList argv{apps.GetPath(index)};
    for (QString argument : *arguments)
        argv.append(argument.replace(AppList::kAddressMark, address));
    if (opener.StartDetached(argv))
        return true;
    if (whyNot)
        *whyNot = LoadString(kCouldNotStart).arg(argv.first(), Reason(CheckProgram(argv.first())));
    return false;
}

ProgramState CheckProgram(const QString& path)
{
    if (path.isEmpty())
        return ProgramState::kNotFound;
    if (path.contains(u'/'))
        return StateOf(QFileInfo(path));
    // The search the start makes: the first runnable file of that name in PATH.
    ProgramState state = ProgramState::kNotFound;
    for (const QString& dir : qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts)) {
        const ProgramState here = StateOf(QFileInfo(QDir(dir), path));
        if (here == ProgramState::kRunnable)
            return here;
        if (here == ProgramState::kNotExecutable)
            state = here;
    }
    return state;
}

bool IsProgramInstalled(const QString& path)
{
    return CheckProgram(path) == ProgramState::kRunnable;
}

QString CannotStartText(const QString& path, ProgramState state)
{
    return state == ProgramState::kRunnable ? QString() : LoadString(kCannotStart).arg(path, Reason(state));
}
