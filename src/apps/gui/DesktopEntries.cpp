#include "apps/gui/DesktopEntries.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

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

struct Token {
    QString text;
    bool hasTargetCode = false;
};

// Field codes expand to the file or URL; %i, %c, %k need launcher data we do
// not have and are dropped, "%%" is a literal percent sign.
Token ResolveFieldCodes(const QString& raw)
{
    Token token;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) != u'%' || i + 1 == raw.size()) {
            token.text += raw.at(i);
            continue;
        }
        const QChar code = raw.at(++i);
        if (code == u'%')
            token.text += u'%';
        else if (QStringLiteral("fFuU").contains(code))
            token.hasTargetCode = true;
    }
    return token;
}

QList<Token> Tokenize(const QString& line)
{
    QList<Token> tokens;
    QString current;
    bool inToken = false;
    bool quoted = false;
    const auto flush = [&] {
        if (inToken)
            tokens.append(ResolveFieldCodes(current));
        current.clear();
        inToken = false;
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else if (c == u'\\' && i + 1 < line.size())
                current += line.at(++i);
            else
                current += c;
        } else if (c == u'"') {
            quoted = true;
            inToken = true;
        } else if (c.isSpace()) {
            flush();
        } else {
            current += c;
            inToken = true;
        }
    }
    flush();
    return tokens;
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
    QStringList argv;
    for (const Token& token : Tokenize(execLine)) {
        if (token.hasTargetCode)
            break;
        if (!token.text.isEmpty())
            argv.append(token.text);
    }
    if (argv.isEmpty())
        return {};
    argv.append(target);
    return argv;
}

} // namespace DesktopEntries
