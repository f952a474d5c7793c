#include "util/ErrorReport.h"

#include "util/StringTable.h"

#include <QByteArray>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr int kFirstLanManagerCode = 2100;
constexpr int kLastLanManagerCode = 2700;

class StderrSink : public ErrorSink
{
public:
    void ShowError(QObject*, const QString& text) override
    {
        // One report per line even when workers report at once.
        static std::mutex mutex;
        const QByteArray line = text.toLocal8Bit() + '\n';
        std::lock_guard lock(mutex);
        std::fputs(line.constData(), stderr);
    }
};

StderrSink g_stderrSink;
std::atomic<ErrorSink*> g_sink{&g_stderrSink};

QString CodeText(int code)
{
    return QString::asprintf("Error: %d", code);
}

} // namespace

QString ErrorMessageText(int code)
{
    if (code >= kFirstLanManagerCode && code <= kLastLanManagerCode) {
        const QString text = LoadString(code);
        return text.isEmpty() ? CodeText(code) : text;
    }
    // The untranslated description, and null for a number the system does
    // not know (strerror would invent "Unknown error N").
    const char* text = strerrordesc_np(code);
    return text ? QString::fromUtf8(text) : CodeText(code);
}

QString WinsockErrorText(int code)
{
    return QString::asprintf("Winsock Error: %u", unsigned(code));
}

void ShowErrorText(QObject* owner, const QString& text)
{
    g_sink.load()->ShowError(owner, text);
}

void ShowErrorMessage(QObject* owner, int code)
{
    ShowErrorText(owner, ErrorMessageText(code));
}

void ShowWinsockError(QObject* owner, int code)
{
    ShowErrorText(owner, WinsockErrorText(code));
}

ErrorSink& StderrErrorSink()
{
    return g_stderrSink;
}

ErrorSink* SetErrorSink(ErrorSink* sink)
{
    ErrorSink* previous = g_sink.exchange(sink ? sink : &g_stderrSink);
    return previous == &g_stderrSink ? nullptr : previous;
}
