#include "platform/SystemPaths.h"

#include <QFile>

#include <mutex>

namespace {
std::mutex g_mutex;
QString& RootValue()
{
    static QString root;
    return root;
}
} // namespace

QString SystemPaths::Root()
{
    std::lock_guard lock(g_mutex);
    return RootValue().isEmpty() ? QStringLiteral("/") : RootValue();
}

void SystemPaths::SetRoot(const QString& root)
{
    std::lock_guard lock(g_mutex);
    RootValue() = root == QLatin1String("/") ? QString() : root;
}

QString SystemPaths::Path(const QString& path)
{
    std::lock_guard lock(g_mutex);
    return RootValue() + path;
}

QByteArray SystemPaths::Read(const QString& path, bool* ok)
{
    // Files under /proc and /sys report size 0: read to the end instead.
    QFile file(Path(path));
    QByteArray text;
    const bool read = file.open(QIODevice::ReadOnly) && (text = file.read(kMostBytes + 1)).size() <= kMostBytes;
    if (ok)
        *ok = read;
    return read ? text : QByteArray();
}
