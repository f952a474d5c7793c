#pragma once

#include <QString>

class AppList;
class DesktopOpener;

// Whether a list cell's text may stand for the address in a program's
// arguments: an IPv4 address or a host name, that is letters, digits,
// hyphens and dots, not starting with a hyphen. A reverse name is whatever
// the owner of its DNS zone chose, so nothing else is passed on: neither
// blanks or shell characters nor a leading hyphen that a program would read
// as an option.
bool IsAddressText(const QString& text);

// The address a tool row's first cell stands for: the trace's last hop reads
// "name [address]", and the programs are started on the address; any other
// text as it stands.
QString RowAddress(const QString& cell);

// Starts entry `index` of `apps` on `address`: its program, directly and
// never through a shell, with the arguments of its parameter line (split by
// the desktop-entry quoting rules, a quote left open closing at the end),
// every address mark in them replaced by the address. Starts nothing, and
// returns false, for an index not in use, an address IsAddressText refuses
// or a parameter line that cannot be split; otherwise returns whether the
// program started. When it did not, `whyNot` (if given) gets the status
// bar's words for it.
bool StartApp(const AppList& apps, int index, const QString& address, DesktopOpener& opener,
              QString* whyNot = nullptr);

enum class ProgramState { kRunnable, kNotFound, kNotExecutable };

// Whether a program path names something that can be started: an
// executable file, or for a bare name one found in PATH. A name PATH holds
// only as a file that may not be run (or a folder) is not executable.
ProgramState CheckProgram(const QString& path);
bool IsProgramInstalled(const QString& path);

// Why `path` cannot be started, as a command's tooltip says it; empty for a
// runnable program.
QString CannotStartText(const QString& path, ProgramState state);
