#pragma once

#include "core/AppMessages.h"

#include <QList>
#include <QObject>
#include <QThread>

// Stands in for the main window: records the program's messages it gets and
// answers each sent one with wParam * 2. Registers itself while it lives.
class MessageRecorder : public QObject
{
public:
    struct Seen
    {
        int message;
        qintptr wParam;
        qintptr lParam;
        QString text;
        bool onOwnThread;
    };

    MessageRecorder() { SetAppMessageReceiver(this); }
    ~MessageRecorder() override { SetAppMessageReceiver(nullptr); }

    int Count(int message, qintptr wParam) const
    {
        int count = 0;
        for (const Seen& seen : m_seen)
            count += seen.message == message && seen.wParam == wParam;
        return count;
    }
    const QList<Seen>& All() const { return m_seen; }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() < QEvent::User)
            return QObject::event(event);
        auto* message = static_cast<AppMessageEvent*>(event);
        m_seen.append({message->Message(), message->WParam(), message->LParam(), message->Text(),
                       QThread::currentThread() == thread()});
        message->SetResult(message->WParam() * 2);
        return true;
    }

private:
    QList<Seen> m_seen;
};
