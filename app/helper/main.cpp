// quillon-helper: the few operations the program needs more rights for,
// started through pkexec. It reads nothing but its command line (no
// settings, no environment, no plugins) and, while it serves the SMB
// server's state, request lines on its input; it prints its answer lines,
// the last one its result, and ends.
#include "HelperOperations.h"

#include <QString>
#include <QStringList>

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);
    // Started by anyone but pkexec (or root), its operations would half
    // work at best; it does nothing rather than probe the system for them.
    const HelperResult result = geteuid() == 0
                                    ? HelperOperations::Perform(arguments)
                                    : HelperResult::Refused(QStringLiteral("the helper runs only as root, through pkexec"));
    std::printf("%s\n", result.line.toUtf8().constData());
    return std::fflush(stdout) == 0 ? result.status : 1;
}
