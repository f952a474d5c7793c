#include "tools/PingPage.h"

#include "pages/PageIds.h"
#include "tools/PingRows.h"
#include "tools/ToolRows.h"
#include "tools/ToolColumns.h"

#include <algorithm>

PingPage::PingPage(const IpHelper& ipHelper)
    : HostToolPage(kPagePing, &PingPage::Worker, QString::fromLatin1(kHistorySection)), m_ipHelper(ipHelper)
{
    SetColumns(ToolColumns::kPing);
    PingPage::LoadSettings();
}

PingPage::~PingPage()
{
    Close();
}

void PingPage::SaveSettings()
{
    m_settings.Save(QString::fromLatin1(kSection));
}

void PingPage::LoadSettings()
{
    m_settings.Load(QString::fromLatin1(kSection));
    History().Load();
}

int PingPage::Worker(PageWorker* worker)
{
    auto* page = static_cast<PingPage*>(worker);
    if (!page)
        return -1;
    page->Run();
    page->OnWorkerDone();
    return 0;
}

void PingPage::Run()
{
    // The run's settings, once: changes made meanwhile apply to the next run.
    const QString host = Host();
    const int count = Overrides().count.value_or(m_settings.EchoRequestsNumber());
    const int timeout = Overrides().timeout.value_or(m_settings.TimeOut());
    const int size = m_settings.SendBufferSize();

    RowTree& tree = GetDisplayTree();
    RowItem* pending = nullptr;
    {
        auto lock = LockUpdate();
        pending = tree.InsertItem(PingRows::Pending(host));
    }
    UpdateView();

    const ToolTarget target = ToolTarget::Resolve(m_ipHelper, host);
    std::vector<EchoReply> replies;
    if (target.resolved) {
        EchoSender sender(m_ipHelper, DWORD(std::max(timeout, 0)), DWORD(size), StopWake().Descriptor());
        for (int i = 0; i < count && !IsStopRequested(); ++i) {
            // A request the stop cut short has no answer to list.
            const EchoReply reply = sender.Send(target.address);
            if (reply.cancelled)
                break;
            replies.push_back(reply);
        }
    }
    {
        auto lock = LockUpdate();
        ToolRows::DeleteIfListed(tree, pending);
        PingRows::Insert(tree, host, target, replies);
    }
    SetReached(std::any_of(replies.begin(), replies.end(),
                           [](const EchoReply& reply) { return reply.answered && reply.status == IP_SUCCESS; }));
    UpdateView();
}
