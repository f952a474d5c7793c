#include "tools/ScheduledRun.h"

#include "pages/PageSet.h"
#include "tools/HostToolPage.h"
#include "tools/SchedulePage.h"
#include "util/Format.h"

#include <arpa/inet.h>

#include <optional>
#include <tuple>

namespace {

SchedulePage* Scheduler(const PageSet& pages)
{
    return dynamic_cast<SchedulePage*>(pages.Page(kPageSchedule));
}

// A single host or list entry as the scanner's Start takes it: a dotted
// address (anything inet_aton takes) as its number, a text with a colon as
// it is, for the scanner to take or to refuse saying why. Nothing for a
// name: it would be scanned as 255.255.255.255, so it is passed over.
std::optional<QVariant> ScanTarget(const QString& text)
{
    if (text.contains(u':'))
        return QVariant(text);
    in_addr address{};
    if (text.isEmpty() || inet_aton(text.toLatin1().constData(), &address) == 0)
        return std::nullopt;
    return QVariant::fromValue(quint32(ntohl(address.s_addr)));
}

// A range's end as ping and trace take it.
QString HostText(const QVariant& end)
{
    // Schedules hold IPv4 addresses in host order.
    return end.typeId() == QMetaType::QString ? end.toString() : FormatIpAddress(htonl(end.toUInt()));
}

// The scanner's next list entry that is an address.
std::optional<QVariant> NextListedTarget(SchedulePage& scheduler, int tool)
{
    while (const std::optional<QString> entry = scheduler.NextListAddress(tool)) {
        if (std::optional<QVariant> target = ScanTarget(*entry))
            return target;
    }
    return std::nullopt;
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
        std::optional<QVariant> first;
        std::optional<QVariant> last;
        switch (schedule.addressSource) {
        case ToolSchedule::kHostRange:
            std::tie(first, last) = schedule.Range();
            break;
        case ToolSchedule::kHostList:
            first = last = NextListedTarget(scheduler, tool);
            break;
        default:
            first = last = ScanTarget(schedule.singleAddress);
            break;
        }
        return first ? page.Start(*first, *last) : PageWorker::kStartFailed;
    }
    std::optional<QString> host;
    switch (schedule.addressSource) {
    case ToolSchedule::kHostRange:
        host = HostText(schedule.Range().first);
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
        const std::optional<QVariant> target = NextListedTarget(scheduler, tool);
        return target ? page.Start(*target, *target) : PageWorker::kStartFailed;
    }
    if (source == ToolSchedule::kHostRange) {
        auto* hostTool = dynamic_cast<HostToolPage*>(&page);
        const std::optional<ScanAddress> address = scheduler.NextRangeAddress(tool);
        // Each address of a range is not one for the host history.
        return hostTool && address ? hostTool->StartRun(address->Text()) : PageWorker::kStartFailed;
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
