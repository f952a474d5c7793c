#pragma once

#include <QString>

class QObject;

// Error reports. The texts are decided here; where they are shown is up to
// the installed ErrorSink (the widgets library installs one that shows a
// modal error box; without one they go to stderr). Every function may be
// called from any thread.

// Codes 2100 to 2700 are LAN-manager codes with texts in the string table;
// any other code is an errno value.
QString ErrorMessageText(int code);
// "Winsock Error: %u".
QString WinsockErrorText(int code);

// `owner` is the window (or a page) the report belongs to; null means the
// main window. The call returns once the report has been dismissed.
void ShowErrorMessage(QObject* owner, int code);
void ShowWinsockError(QObject* owner, int code);
// The same box for a text the caller has already chosen.
void ShowErrorText(QObject* owner, const QString& text);

class ErrorSink
{
public:
    virtual ~ErrorSink() = default;
    // Called on the reporting thread; must not return before the report has
    // been dismissed.
    virtual void ShowError(QObject* owner, const QString& text) = 0;
};

// The sink used when none is installed: one line per report on stderr.
ErrorSink& StderrErrorSink();

// Installs `sink` (not owned; it must outlive its installation) and returns
// the one it replaces. Null restores the stderr sink.
ErrorSink* SetErrorSink(ErrorSink* sink);
