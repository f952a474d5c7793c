// The Interface statistics tab's graph: bytes per second in and out per
// interface, from the real stack's counters, under the page's list.
#include "graph/GraphModel.h"
#include "graph/gui/GraphPainter.h"
#include "graph/gui/TimeGraph.h"
#include "netstack/InterfaceStatsPage.h"
#include "netstack/InterfaceThroughput.h"
#include "netstack/IpHelper.h"
#include "netstack/NetstackPages.h"
#include "pages/PageCatalogue.h"
#include "pages/PageIds.h"
#include "pages/RowTree.h"
#include "platform/PlatformModules.h"
#include "shell/gui/CExListCtrl.h"
#include "shell/gui/CQuillonView.h"
#include "shell/gui/ViewHost.h"

#include <QApplication>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Reading = InterfaceThroughput::Reading;

// The lines of `model` by name, with their points over all time.
std::map<QString, std::vector<TimePoint>> Lines(const GraphModel& model)
{
    std::map<QString, std::vector<TimePoint>> lines;
    for (GraphModel::Window& window : model.Windows(0, std::numeric_limits<qint64>::max() / 2))
        lines[window.name] = std::move(window.points);
    return lines;
}

// 256 KiB through the loopback interface, to a socket of our own.
void SendOnLoopback()
{
    const int receiver = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    QVERIFY(receiver >= 0 && sender >= 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    QCOMPARE(::bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    QCOMPARE(::getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const QByteArray datagram(8192, 'x');
    for (int i = 0; i < 32; ++i)
        ::sendto(sender, datagram.constData(), std::size_t(datagram.size()), 0, reinterpret_cast<sockaddr*>(&address),
                 sizeof address);
    ::close(sender);
    ::close(receiver);
}

// The frame's side with nothing in it: the view needs no menus for this.
class BareHost : public QWidget, public ViewHost
{
public:
    QAction* Action(int) const override { return nullptr; }
    QMenu* ToolsMenu() const override { return nullptr; }
    QToolBar* ToolBar() const override { return nullptr; }
    QAction* PageToolBarMark() const override { return nullptr; }
    CStatusBar* StatusBar() const override { return nullptr; }
    void SendCommand(int) override {}
    QWidget* MainWindow() override { return this; }
};

} // namespace

class TestInterfaceThroughput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ratesPerInterface()
    {
        GraphModel model;
        InterfaceThroughput throughput(model);
        throughput.Add({{1, "lo", 1000, 500}, {2, "eth0", 0xFFFFFF00u, 10}}, 10'000, 0);
        QCOMPARE(model.SeriesCount(), std::size_t(4));
        QVERIFY(Lines(model).at("lo received").empty()); // the first pass only sets the base

        // eth0's received counter wrapped at 2^32; half a second passed.
        throughput.Add({{1, "lo", 3000, 1500}, {2, "eth0", 0x100, 20}}, 10'500, 500);
        auto lines = Lines(model);
        QCOMPARE(lines.at("lo received").back().value, std::optional<double>(4000));
        QCOMPARE(lines.at("lo sent").back().value, std::optional<double>(2000));
        QCOMPARE(lines.at("eth0 received").back().value, std::optional<double>(0x200 * 2));
        QCOMPARE(lines.at("eth0 received").back().msecs, qint64(10'500));

        // A failed pass breaks every line.
        throughput.AddLost(11'000);
        QCOMPARE(Lines(model).at("eth0 sent").back().value, std::nullopt);

        // eth0 re-created under a new index: new lines, no spike; lo gone.
        throughput.Add({{3, "eth0", 50, 5}}, 11'500, 1500);
        lines = Lines(model);
        QCOMPARE(lines.size(), std::size_t(2));
        QVERIFY(lines.at("eth0 received").empty());
        throughput.Add({{3, "eth0", 1050, 5}}, 12'000, 2000);
        QCOMPARE(Lines(model).at("eth0 received").back().value, std::optional<double>(2000));

        // A new name under the same index is another interface too.
        throughput.Add({{3, "eth1", 5000, 5}}, 12'500, 2500);
        QCOMPARE(Lines(model).count("eth0 received"), std::size_t(0));
        QVERIFY(Lines(model).at("eth1 received").empty());
    }

    // The page's 64-bit counters go on past 2^32 with no wrap and no spike.
    void sixtyFourBitCountersPastTwoToThe32()
    {
        GraphModel model;
        InterfaceThroughput throughput(model, 64);
        constexpr quint64 k4GiB = quint64(1) << 32;
        throughput.Add({{2, "eth0", k4GiB - 0x100, 5 * k4GiB}}, 10'000, 0);
        throughput.Add({{2, "eth0", k4GiB + 0x100, 5 * k4GiB + 1000}}, 10'500, 500);
        const auto lines = Lines(model);
        QCOMPARE(lines.at("eth0 received").back().value, std::optional<double>(0x200 * 2));
        QCOMPARE(lines.at("eth0 sent").back().value, std::optional<double>(2000));
    }

    // The page's own passes over the real stack: loopback traffic between
    // two passes shows as bytes per second received on it.
    void pageGraphsLoopbackTraffic()
    {
        InterfaceStatsPage page(IpHelper::Instance());
        RowTree tree;
        QVERIFY(page.BuildPass(tree));
        SendOnLoopback();
        QTest::qWait(100);
        QVERIFY(page.BuildPass(tree));
        GraphModel* model = page.Graph();
        QVERIFY(model != nullptr);
        QCOMPARE(model->Unit(), QStringLiteral("B/s"));
        QCOMPARE(model->Span(), qint64(10 * 60 * 1000));
        const auto lines = Lines(*model);
        QCOMPARE(lines.size(), std::size_t(2 * (tree.GetChildCount(ROW_ROOT) - 1)));
        const auto loopback = std::find_if(lines.begin(), lines.end(), [](const auto& line) {
            return line.first.startsWith(QLatin1String("lo ")) && line.first.endsWith(QLatin1String("received"));
        });
        QVERIFY(loopback != lines.end());
        QCOMPARE(loopback->second.size(), std::size_t(1));
        QVERIFY(*loopback->second.front().value > 256 * 1024 / 2);
    }

    // In the window: the tab shows the graph under its list, drawn; the
    // selected interface's lines stand out; other tabs have no graph.
    void viewShowsTheGraphUnderTheList()
    {
        PageCatalogue catalogue;
        AddNetstackPages(catalogue, IpHelper::Instance(), PlatformModules::System());
        BareHost host;
        auto* view = new CQuillonView(host, catalogue, &host);
        host.resize(900, 700);
        view->resize(host.size());
        host.show();
        view->Show(0, 1, QStringLiteral("Statistic - Interface"));
        QCOMPARE(view->CurrentPageId(), kPageInterfaceStats);
        TimeGraph* graph = view->Graph();
        QVERIFY(graph->isVisible());
        QCOMPARE(graph->Model(), view->Page(kPageInterfaceStats)->Graph());
        QVERIFY(graph->geometry().top() > view->List()->geometry().top());

        SendOnLoopback();
        // Passes every half second: the second gives the first rates.
        const auto anyPoints = [graph] {
            const auto lines = Lines(*graph->Model());
            return std::any_of(lines.begin(), lines.end(), [](const auto& line) { return !line.second.empty(); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(anyPoints(), 10'000);
        const QImage image = graph->grab().toImage();
        const QColor base = graph->palette().color(QPalette::Base);
        int drawn = 0;
        const QRect plot = graph->PlotRect().adjusted(2, 2, -2, -2);
        for (int y = plot.top(); y <= plot.bottom(); ++y) {
            for (int x = plot.left(); x <= plot.right(); ++x)
                drawn += image.pixelColor(x, y) != base;
        }
        QVERIFY2(drawn > plot.width(), qPrintable(QStringLiteral("%1 pixels drawn in %2 by %3 graph")
                                                       .arg(drawn).arg(graph->width()).arg(graph->height())));

        // The rows: "Summary", then one per interface; select the first interface.
        CExListCtrl* list = view->List();
        QTRY_VERIFY(list->GetItemCount() > 13);
        const int firstInterface = 13;
        list->SelectOnly(firstInterface);
        QCOMPARE(graph->HighlightedGroup(), list->CellText(firstInterface, 0));
        list->SelectOnly(firstInterface + 3); // a counter row under it
        QCOMPARE(graph->HighlightedGroup(), list->CellText(firstInterface, 0));

        view->Show(0, 0, QStringLiteral("Configuration - Host"));
        QVERIFY(!graph->isVisible());
        view->Shutdown();
    }
};

QTEST_MAIN(TestInterfaceThroughput)
#include "tst_ifthroughput.moc"
