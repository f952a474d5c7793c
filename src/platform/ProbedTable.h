#pragma once

#include <chrono>
#include <optional>
#include <utility>

// What a size probe read, kept for the read with a buffer that follows it
// on the same thread: a pass then asks the kernel once, and its read
// returns exactly the table the probe measured, however the table changed
// in between. Kept rows are served once and only for a moment: a read that
// no probe just preceded reads afresh.
template <typename Rows>
class ProbedTable
{
public:
    // The rows for one call: for a read with a buffer those this thread's
    // probe kept, else (and for a probe) what `read(rows)` reads now.
    // Returns 0 or the read's errno value.
    template <typename Read>
    static int Get(bool probe, Rows& rows, Read read)
    {
        Kept& kept = Slot();
        const bool fresh = kept.rows && Clock::now() - kept.at < kLifetime;
        if (!probe && fresh) {
            rows = std::move(*kept.rows);
            kept.rows.reset();
            return 0;
        }
        kept.rows.reset();
        return read(rows);
    }

    // Keeps what a probe read for this thread's next read with a buffer.
    static void Keep(Rows&& rows)
    {
        Slot() = Kept{std::move(rows), Clock::now()};
    }

private:
    using Clock = std::chrono::steady_clock;
    // A probe and its read are microseconds apart in every caller.
    static constexpr auto kLifetime = std::chrono::seconds(1);

    struct Kept
    {
        std::optional<Rows> rows;
        Clock::time_point at;
    };

    static Kept& Slot()
    {
        thread_local Kept kept;
        return kept;
    }
};
