#pragma once

#include "util/ErrorReport.h"

#include <QStringList>

#include <mutex>

// Collects the error reports made while it lives, from any thread.
class RecordedErrors : public ErrorSink
{
public:
    RecordedErrors() : m_previous(SetErrorSink(this)) {}
    ~RecordedErrors() override { SetErrorSink(m_previous); }

    void ShowError(QObject*, const QString& text) override
    {
        std::lock_guard lock(m_mutex);
        m_texts << text;
    }
    QStringList Texts() const
    {
        std::lock_guard lock(m_mutex);
        return m_texts;
    }

private:
    ErrorSink* m_previous;
    mutable std::mutex m_mutex;
    QStringList m_texts;
};
