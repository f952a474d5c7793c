#pragma once

#include <QFile>
#include <QStringList>
#include <QTest>

// The arguments the recording program (QUILLON_RECORD_ARGV_PROGRAM) wrote
// to `file`, once it has; a single "<never started>" when it has not
// within a few seconds.
inline QStringList RecordedArguments(const QString& file)
{
    if (!QTest::qWaitFor([&] { return QFile::exists(file); }, 10000))
        return {QStringLiteral("<never started>")};
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {QStringLiteral("<unreadable>")};
    QStringList arguments;
    for (const QByteArray& argument : in.readAll().split('\0'))
        arguments.append(QString::fromUtf8(argument));
    arguments.removeLast(); // after the last NUL
    return arguments;
}
