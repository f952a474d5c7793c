#include "tools/ScheduledRun.h"

#include "pages/PageSet.h"
#include "tools/HostToolPage.h"
#include "tools/SchedulePage.h"
#include "util/Format.h"

#include <arpa/inet.h>

#include <optional>

namespace {

SchedulePage* Scheduler(const PageSet& pages)
{
    return dynamic_cast<SchedulePage*>(pages.Page(kPageSchedule));
}

// Host byte order. Anything inet_aton takes; nothing for the rest.
std::optional<quint32> ParseAddress(const QString& text)
{
    in_addr address{};
    if (text.isEmpty() || inet_aton(text.toLatin1().constData(), &address) == 0)
        return std::nullopt;
    return ntohl(address.s_addr);
}

// Schedules hold addresses in host order.
QString Dotted(quint32 address)
{
    return FormatIpAddress(htonl(address));
}

// The scanner's next list entry that is an address: a name would be
// scanned as 255.255.255.255, so it is passed over.
std::optional<quint32> NextListedAddress(SchedulePage& scheduler, int tool)
{
    while (const std::optional<QString> entry = scheduler.NextListAddress(tool)) {
        if (const std::optional<quint32> address = ParseAddress(*entry))
            return address;
    }
    return std::nullopt;
}

int StartScan(PageWorker& page, quint32 first, quint32 last)
{
    return page.Start(QVariant::fromValue(first), QVariant::fromValue(last));
}

// A single run, whatever the tool's setting about repeating says: the
// schedule goes on when it ends.
int StartHost(PageWorker& page, const QString& host)
{
    auto* hostTool = dynamic_cast<HostToolPage*>(&page);
    return hostTool ? hostTool->StartScheduled(host) : PageWorker::kStartFailed;
}

// The first run of a scheduled run; kStartFailed when there is nothing to run.
int StartFirst(SchedulePage& scheduler, PageWorker& page, int tool)
{
    const ToolSchedule schedule = scheduler.Schedule(tool);
    if (tool == kPageScan) {
        std::optional<quint32> first;
        std::optional<quint32> last;
        switch (schedule.addressSource) {
        case ToolSchedule::kHostRange:
            first = schedule.rangeStart;
            last = schedule.rangeEnd;
            break;
        case ToolSchedule::kHostList:
            first = last = NextListedAddress(scheduler, tool);
            break;
        default:
            first = last = ParseAddress(schedule.singleAddress);
            break;
        }
        return first ? StartScan(page, *first, *last) : PageWorker::kStartFailed;
    }
    std::optional<QString> host;
    switch (schedule.addressSource) {
    case ToolSchedule::kHostRange:
        host = Dotted(schedule.rangeStart);
        break;
    case ToolSchedule::kHostList:
        host = scheduler.NextListAddress(tool);
        break;
    default:
        host = schedule.singleAddress;
        break;
    }
    return host ? StartHost(page, *host) : PageWorker::kStartFailed;
}

// The next run of a range or list; kStartFailed when the run is over.
int StartNext(SchedulePage& scheduler, PageWorker& page, int tool)
{
    const int source = scheduler.Schedule(tool).addressSource;
    if (tool == kPageScan) {
        if (source != ToolSchedule::kHostList)
            return PageWorker::kStartFailed; // a range is one scan
        const std::optional<quint32> address = NextListedAddress(scheduler, tool);
        return address ? StartScan(page, *address, *address) : PageWorker::kStartFailed;
    }
    if (source == ToolSchedule::kHostRange) {
        auto* hostTool = dynamic_cast<HostToolPage*>(&page);
        const std::optional<quint32> address = scheduler.NextRangeAddress(tool);
        // Each address of a range is not one for the host history.
        if (!hostTool || !address)
            return PageWorker::kStartFailed;
        RunOverrides single;
        single.single = true;
        return hostTool->StartRun(Dotted(*address), single);
    }
    if (source == ToolSchedule::kHostList) {
        const std::optional<QString> host = scheduler.NextListAddress(tool);
        return host ? StartHost(page, *host) : PageWorker::kStartFailed;
    }
    return PageWorker::kStartFailed;
}

} // namespace

ScheduledRun::Outcome ScheduledRun::Start(const PageSet& pages, int tool)
{
    SchedulePage* scheduler = Scheduler(pages);
    PageWorker* page = pages.Page(tool);
    if (!scheduler || !page || ScheduleTools::Index(tool) < 0)
        return Outcome::NotStarted;
    if (page->IsBusy()) {
        scheduler->SetPending(tool);
        return Outcome::Pending;
    }
    switch (StartFirst(*scheduler, *page, tool)) {
    case PageWorker::kStarted:
        return Outcome::Started;
    case PageWorker::kStartBusy:
        scheduler->SetPending(tool);
        return Outcome::Pending;
    default:
        scheduler->ClearRunState(tool);
        return Outcome::NotStarted;
    }
}

bool ScheduledRun::Continue(const PageSet& pages, int tool)
{
    SchedulePage* scheduler = Scheduler(pages);
    PageWorker* page = pages.Page(tool);
    if (!scheduler || !page || ScheduleTools::Index(tool) < 0)
        return false;
    const bool goOn = scheduler->IsBusy() && !scheduler->IsStopRequested() && scheduler->IsRunning(tool)
                      && !scheduler->IsToolStopRequested(tool);
    if (goOn && page->IsBusy()) {
        // Started again before this end was heard of: wait for that run.
        scheduler->SetPending(tool);
        return true;
    }
    if (goOn) {
        // The run that ended was the user's: the postponed start comes now,
        // from the schedule's first target, so nothing runs twice.
        const int started = scheduler->TakePending(tool) ? StartFirst(*scheduler, *page, tool)
                                                         : StartNext(*scheduler, *page, tool);
        if (started == PageWorker::kStarted)
            return true;
        if (started == PageWorker::kStartBusy) {
            scheduler->SetPending(tool);
            return true;
        }
    }
    scheduler->ClearRunState(tool);
    return false;
}

void ScheduledRun::NoteStop(const PageSet& pages, int tool)
{
    SchedulePage* scheduler = Scheduler(pages);
    if (scheduler && ScheduleTools::Index(tool) >= 0 && scheduler->IsBusy() && scheduler->IsRunning(tool))
        scheduler->RequestToolStop(tool);
}
