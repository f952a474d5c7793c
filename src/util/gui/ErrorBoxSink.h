#pragma once

#include "util/ErrorReport.h"

// Shows error reports as modal critical message boxes captioned "Error",
// always on the UI thread: a worker's report blocks that worker until the box
// is closed. Without a QApplication (or while it shuts down) reports go to
// stderr. Installed for its lifetime.
class ErrorBoxSink : public ErrorSink
{
public:
    ErrorBoxSink();
    ~ErrorBoxSink() override;
    ErrorBoxSink(const ErrorBoxSink&) = delete;
    ErrorBoxSink& operator=(const ErrorBoxSink&) = delete;

    void ShowError(QObject* owner, const QString& text) override;

private:
    ErrorSink* m_previous;
};
