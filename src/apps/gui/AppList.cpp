#include "apps/gui/AppList.h"

#include "apps/gui/DesktopEntries.h"
#include "core/Profile.h"
#include "util/ErrorReport.h"
#include "util/StringTable.h"

#include <algorithm>

const QString AppList::kAddressMark = QStringLiteral("%addr%");

namespace {

const QString kSection = QStringLiteral("Settings\\Application");
const QString kCountName = QStringLiteral("AppNumber");
const QString kLoadError = QStringLiteral("Get Setting Error!");
constexpr int kNeverSaved = -1;

enum Field { kDescriptionField, kPathField, kParameterField, kEnabledField };

QString ValueName(int index, Field field)
{
    return QStringLiteral("%1").arg(10 * index + field, 2, 10, QLatin1Char('0'));
}

// What each default becomes when the desktop names no application for it:
// the desktop's opener for the URL forms, a terminal for Telnet.
struct DefaultEntry
{
    int descriptionId;
    const char* mimeType;
    const char* fallbackPath;
    const char* fallbackParameter;
    const char* addressForm; // what the address mark turns into
};

constexpr DefaultEntry kDefaults[] = {
    {139, "x-scheme-handler/http", "xdg-open", "%addr%", "http://%addr%/"},
    {140, "x-scheme-handler/ftp", "xdg-open", "%addr%", "ftp://%addr%/"},
    {141, "x-scheme-handler/telnet", "x-terminal-emulator", "-e telnet %addr%", "%addr%"},
    {142, "inode/directory", "xdg-open", "%addr%", "smb://%addr%/"},
};

// Where the program of an Exec line ends: after its closing quote, or at
// the first blank.
qsizetype ProgramEnd(const QString& line)
{
    if (!line.startsWith(u'"')) {
        const auto blank = std::find_if(line.begin(), line.end(), [](QChar c) { return c.isSpace(); });
        return blank - line.begin();
    }
    for (qsizetype i = 1; i < line.size(); ++i) {
        if (line.at(i) == u'\\')
            ++i;
        else if (line.at(i) == u'"')
            return i + 1;
    }
    return line.size();
}

// The arguments of an Exec line as a parameter line: the first code that
// stands for the file or URL becomes the address mark and whatever follows
// it is dropped; the codes for launcher data are dropped, "%%" is a percent
// sign. Without such a code the mark is appended.
QString ParameterOf(const QString& arguments)
{
    QString parameter;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QChar c = arguments.at(i);
        if (c != u'%' || i + 1 == arguments.size()) {
            parameter += c;
            continue;
        }
        const QChar code = arguments.at(++i);
        if (code == u'%') {
            parameter += u'%';
        } else if (QStringLiteral("fFuU").contains(code)) {
            return parameter + AppList::kAddressMark;
        } else {
            // A dropped code that was an argument of its own takes its blanks along.
            while (i + 1 < arguments.size() && arguments.at(i + 1).isSpace()
                   && (parameter.isEmpty() || parameter.back().isSpace()))
                ++i;
        }
    }
    parameter = parameter.trimmed();
    return parameter.isEmpty() ? AppList::kAddressMark : parameter + u' ' + AppList::kAddressMark;
}

} // namespace

bool AppList::ReadShellCommand(const QString& mimeType, QString& path, QString& parameter)
{
    const QString line = DesktopEntries::DefaultExecLine(mimeType).trimmed();
    // The desktop's own reading of the line decides whether it can be
    // started at all: one that would put the address into a command text
    // for a shell to read (sh -c "web %u") is no command for us.
    const QStringList argv = DesktopEntries::CommandForTarget(line, kAddressMark);
    if (argv.isEmpty())
        return false;
    path = argv.first();
    parameter = ParameterOf(line.mid(ProgramEnd(line)).trimmed());
    return true;
}

void AppList::LoadDefaults()
{
    for (int i = 0; i < int(std::size(kDefaults)); ++i) {
        const DefaultEntry& fixed = kDefaults[i];
        Entry& entry = m_entries[i];
        entry.description = LoadString(fixed.descriptionId);
        if (!ReadShellCommand(QString::fromLatin1(fixed.mimeType), entry.path, entry.parameter)) {
            entry.path = QString::fromLatin1(fixed.fallbackPath);
            entry.parameter = QString::fromLatin1(fixed.fallbackParameter);
        }
        entry.parameter.replace(kAddressMark, QString::fromLatin1(fixed.addressForm));
        entry.enabled = 1;
    }
    m_count = int(std::size(kDefaults));
}

void AppList::Load()
{
    const int count = Profile::GetInt(kSection, kCountName, kNeverSaved);
    if (count < 0) {
        LoadDefaults();
        return;
    }
    // The table holds no more: entries stored beyond it are not read.
    m_count = std::min(count, kMaxCount);
    for (int i = 0; i < m_count; ++i) {
        Entry& entry = m_entries[i];
        entry.description = Profile::GetString(kSection, ValueName(i, kDescriptionField));
        entry.path = Profile::GetString(kSection, ValueName(i, kPathField));
        entry.parameter = Profile::GetString(kSection, ValueName(i, kParameterField));
        if (entry.description.isEmpty() || entry.path.isEmpty() || entry.parameter.isEmpty()) {
            ShowErrorText(nullptr, kLoadError);
            LoadDefaults();
            return;
        }
        entry.enabled = Profile::GetInt(kSection, ValueName(i, kEnabledField), 1);
    }
}

void AppList::Save() const
{
    Profile::WriteInt(kSection, kCountName, m_count);
    for (int i = 0; i < m_count; ++i) {
        const Entry& entry = m_entries[i];
        Profile::WriteString(kSection, ValueName(i, kDescriptionField), entry.description);
        Profile::WriteString(kSection, ValueName(i, kPathField), entry.path);
        Profile::WriteString(kSection, ValueName(i, kParameterField), entry.parameter);
        Profile::WriteInt(kSection, ValueName(i, kEnabledField), entry.enabled);
    }
}

bool AppList::SetCount(int count)
{
    if (count < 0 || count > kMaxCount)
        return false;
    m_count = count;
    return true;
}

QString AppList::GetDescription(int index) const
{
    return InUse(index) ? m_entries[index].description : QString();
}

QString AppList::GetPath(int index) const
{
    return InUse(index) ? m_entries[index].path : QString();
}

QString AppList::GetParameter(int index) const
{
    return InUse(index) ? m_entries[index].parameter : QString();
}

int AppList::IsEnabled(int index) const
{
    return InUse(index) ? m_entries[index].enabled : 0;
}

bool AppList::SetDescription(int index, const QString& text)
{
    if (!InUse(index))
        return false;
    m_entries[index].description = text;
    return true;
}

bool AppList::SetPath(int index, const QString& text)
{
    if (!InUse(index))
        return false;
    m_entries[index].path = text;
    return true;
}

bool AppList::SetParameter(int index, const QString& text)
{
    if (!InUse(index))
        return false;
    m_entries[index].parameter = text;
    return true;
}

bool AppList::SetEnabled(int index, int enabled)
{
    if (!InUse(index))
        return false;
    m_entries[index].enabled = enabled;
    return true;
}
