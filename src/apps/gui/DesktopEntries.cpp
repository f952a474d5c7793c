#include "apps/gui/DesktopEntries.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <optional>
#include <utility>

namespace DesktopEntries {
namespace {

// Undoes the escapes of a desktop-file string value (\s, \n, \t, \r, \\).
QString UnescapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out += u' '; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        default: out += next; break;
        }
    }
    return out;
}

// One argument of an Exec line with its quoting undone.
struct Argument
{
    QString text;
    bool quoted = false;
};

// Splits by the desktop-entry quoting rules: arguments separated by blanks,
// each quoted in whole or not at all; inside double quotes \", \`, \$ and
// \\ stand for the character. Nothing when the line breaks the rules.
std::optional<QList<Argument>> SplitArguments(const QString& line, bool openQuoteEnds = false)
{
    QList<Argument> arguments;
    std::optional<Argument> current;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c.isSpace()) {
            if (current)
                arguments.append(*std::exchange(current, std::nullopt));
        } else if (c != u'"') {
            if (!current)
                current = Argument{};
            current->text += c;
        } else {
            if (current)
                return std::nullopt;
            Argument quoted{{}, true};
            for (++i; i < line.size() && line.at(i) != u'"'; ++i) {
                if (line.at(i) == u'\\' && i + 1 < line.size() && QStringLiteral("\"`$\\").contains(line.at(i + 1)))
                    ++i;
                quoted.text += line.at(i);
            }
            if ((i == line.size() && !openQuoteEnds) || (i + 1 < line.size() && !line.at(i + 1).isSpace()))
                return std::nullopt;
            arguments.append(quoted);
        }
    }
    if (current)
        arguments.append(*current);
    return arguments;
}

// Expands the field codes of one argument: "%%" is a percent sign, %f, %F,
// %u and %U the target (%F and %U only as a whole argument), the codes for
// launcher data we do not have and the deprecated ones nothing. Nothing for
// an unknown code, or a target code where `targetAllowed` is false: either
// makes the line invalid.
std::optional<QString> ExpandCodes(const QString& raw, const QString& target, bool targetAllowed, int& targets)
{
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) != u'%') {
            out += raw.at(i);
            continue;
        }
        if (++i == raw.size())
            return std::nullopt;
        const QChar code = raw.at(i);
        if (code == u'%') {
            out += u'%';
        } else if (QStringLiteral("fFuU").contains(code)) {
            if (!targetAllowed || (code.isUpper() && raw.size() != 2))
                return std::nullopt;
            ++targets;
            out += target;
        } else if (!QStringLiteral("ickdDnNvm").contains(code)) {
            return std::nullopt;
        }
    }
    return out;
}

QStringList DefaultsIn(const QString& path, const QString& group, const QString& mimeType)
{
    return ReadKey(path, group, mimeType).split(u';', Qt::SkipEmptyParts);
}

QString FindDesktopFile(const QString& id)
{
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& dir : dirs) {
        // A desktop id "vendor-app.desktop" may live in the subfolder vendor/.
        QString relative = id;
        for (;;) {
            const QString path = dir + u'/' + relative;
            if (QFileInfo(path).isFile())
                return path;
            const qsizetype dash = relative.indexOf(u'-');
            if (dash < 0)
                break;
            relative[dash] = u'/';
        }
    }
    return {};
}

} // namespace

QString ReadKey(const QString& path, const QString& group, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    const QString header = u'[' + group + u']';
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == header;
            continue;
        }
        if (!inGroup || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed() == key)
            return UnescapeValue(line.mid(eq + 1).trimmed());
    }
    return {};
}

QString DefaultExecLine(const QString& mimeType)
{
    QList<std::pair<QString, QString>> sources; // file, group, in lookup order
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        sources.append({dir + QStringLiteral("/mimeapps.list"), QStringLiteral("Default Applications")});
    const QStringList appDirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& dir : appDirs)
        sources.append({dir + QStringLiteral("/mimeapps.list"), QStringLiteral("Default Applications")});
    for (const QString& dir : appDirs)
        sources.append({dir + QStringLiteral("/mimeinfo.cache"), QStringLiteral("MIME Cache")});

    for (const auto& [file, group] : sources) {
        for (const QString& id : DefaultsIn(file, group, mimeType)) {
            const QString desktopFile = FindDesktopFile(id.trimmed());
            if (desktopFile.isEmpty())
                continue;
            const QString exec = ReadKey(desktopFile, QStringLiteral("Desktop Entry"), QStringLiteral("Exec"));
            if (!exec.isEmpty())
                return exec;
        }
    }
    return {};
}

QStringList CommandForTarget(const QString& execLine, const QString& target)
{
    const std::optional<QList<Argument>> arguments = SplitArguments(execLine);
    if (!arguments || arguments->isEmpty())
        return {};
    QStringList argv;
    int targets = 0;
    for (const Argument& argument : *arguments) {
        const bool wholeCode = argument.text.size() == 2 && argument.text.at(0) == u'%' && argument.text.at(1) != u'%';
        // Inside quotes a code is undefined by the rules, and expanding it
        // could put the target into a command text (sh -c "web %u"); the
        // target is only ever an argument of its own there. Never the program.
        const bool targetAllowed = !argv.isEmpty() && (!argument.quoted || wholeCode);
        const std::optional<QString> expanded = ExpandCodes(argument.text, target, targetAllowed, targets);
        if (!expanded || (argv.isEmpty() && expanded->isEmpty()))
            return {};
        // A code that stands for nothing leaves no argument behind.
        if (!expanded->isEmpty() || !wholeCode)
            argv.append(*expanded);
    }
    if (targets > 1)
        return {};
    if (targets == 0)
        argv.append(target);
    return argv;
}

std::optional<QStringList> SplitLine(const QString& line, bool openQuoteEnds)
{
    const std::optional<QList<Argument>> arguments = SplitArguments(line, openQuoteEnds);
    if (!arguments)
        return std::nullopt;
    QStringList texts;
    for (const Argument& argument : *arguments)
        texts.append(argument.text);
    return texts;
}

} // namespace DesktopEntries
