#pragma once

#include <QFrame>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// The 22 by 22 animation at the right end of the view's caption, in a sunken
// well while a tool runs and invisible while idle. A thread of its own
// advances the frame every 100 ms; painting stays on the user-interface
// thread.
class BusyIndicator : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kSize = 22;
    static constexpr int kFrames = 12;
    static constexpr int kFramePeriodMs = 100;

    explicit BusyIndicator(QWidget* parent = nullptr);
    ~BusyIndicator() override;

    // Both may be called repeatedly; Stop returns once the thread has ended.
    void Start();
    void Stop();

    bool IsRunning() const { return m_thread.joinable(); }
    int Frame() const { return m_frame; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Run();
    void NextFrame();

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopRequested = false;
    int m_frame = 0;
};
