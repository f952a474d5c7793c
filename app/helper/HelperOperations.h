#pragma once

#include <QString>
#include <QStringList>

// What the helper answers: its exit status and the one line it prints.
struct HelperResult
{
    int status = 0;
    QString line;

    static HelperResult Done();
    // The system refused a valid request: `error` is its errno value.
    static HelperResult Failed(int error);
    // The request is malformed or outside what the helper may do.
    static HelperResult Refused(const QString& why);
};

// The helper's operations, each with its typed arguments. Nothing outside
// this table is done, and an operation checks every argument before it
// touches the system.
namespace HelperOperations {

// `arguments`: the operation's name, then its arguments.
HelperResult Perform(const QStringList& arguments);

} // namespace HelperOperations
