#include "util/TerminalText.h"

#include <QChar>
#include <QList>

#include <utility>

namespace {

bool KeptAsIs(char32_t c, char32_t next)
{
    if (c == u'\n' || c == u'\t')
        return true;
    if (c == u'\r')
        return next == u'\n';
    return c != u'\\' && QChar::isPrint(c);
}

QString Escape(char32_t c)
{
    if (c == u'\\')
        return QStringLiteral("\\\\");
    const auto [prefix, digits] = c < 0x100     ? std::pair{"\\x", 2}
                                  : c < 0x10000 ? std::pair{"\\u", 4}
                                                : std::pair{"\\U", 8};
    return QLatin1String(prefix) + QString::number(uint(c), 16).toUpper().rightJustified(digits, u'0');
}

} // namespace

QString TerminalText(const QString& text)
{
    const QList<uint> codes = text.toUcs4();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        const char32_t next = i + 1 < codes.size() ? codes[i + 1] : 0;
        if (KeptAsIs(c, next))
            out += QString::fromUcs4(&c, 1);
        else
            out += Escape(c);
    }
    return out;
}
