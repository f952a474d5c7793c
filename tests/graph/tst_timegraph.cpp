// The graph every live view uses: bounded series, wrap-safe counter rates,
// and what the widget draws and saves.
#include "graph/CounterRate.h"
#include "graph/GraphModel.h"
#include "graph/TimeSeries.h"
#include "graph/gui/GraphPainter.h"
#include "graph/gui/TimeGraph.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <optional>

Q_DECLARE_METATYPE(std::optional<quint64>)

namespace {

constexpr qint64 kNow = 1'700'000'000'000;

QPalette DarkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(30, 30, 34));
    palette.setColor(QPalette::Window, QColor(40, 40, 44));
    palette.setColor(QPalette::Text, QColor(230, 230, 230));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    palette.setColor(QPalette::Mid, QColor(90, 90, 90));
    return palette;
}

// Pixels of `image` inside `rect` close to `colour` (antialiased edges count
// when within `tolerance` on every channel).
int PixelsNear(const QImage& image, const QRect& rect, const QColor& colour, int tolerance = 40)
{
    int count = 0;
    const QRect area = rect & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= tolerance && std::abs(pixel.green() - colour.green()) <= tolerance
                && std::abs(pixel.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

// Pixels of `image` inside `rect` that are at least `share` of the way from
// `base` to `colour`: a thin antialiased line covers its pixels partly.
int PixelsOf(const QImage& image, const QRect& rect, const QColor& colour, const QColor& base, double share = 0.4)
{
    const double dr = colour.red() - base.red(), dg = colour.green() - base.green(), db = colour.blue() - base.blue();
    const double length = dr * dr + dg * dg + db * db;
    int count = 0;
    const QRect area = rect & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const double pr = pixel.red() - base.red(), pg = pixel.green() - base.green(), pb = pixel.blue() - base.blue();
            const double t = (pr * dr + pg * dg + pb * db) / length;
            const double off = std::hypot(pr - t * dr, pg - t * dg, pb - t * db);
            count += t >= share && off < 40;
        }
    }
    return count;
}

// A graph of one series rising over the last minute, with one lost sample.
struct RisingGraph
{
    explicit RisingGraph(const QPalette& palette = QApplication::palette())
    {
        model.SetSpan(60'000);
        model.SetUnit(QStringLiteral("ms"));
        id = model.AddSeries(QStringLiteral("host"));
        for (int s = 59; s >= 0; --s) {
            const qint64 at = kNow - s * 1000;
            model.Append(id, at, s == 30 ? std::nullopt : std::optional<double>(60 - s));
        }
        graph.setPalette(palette);
        graph.SetModel(&model);
        graph.SetClock([] { return kNow; });
        graph.resize(500, 220);
    }

    QImage Grab() { return graph.grab().toImage(); }
    QColor Colour() const { return GraphPainter::SeriesColour(0, graph.palette()); }
    QColor Base() const { return graph.palette().color(QPalette::Base); }
    int LinePixels(const QImage& image, const QRect& rect, int colour = 0) const
    {
        return PixelsOf(image, rect, GraphPainter::SeriesColour(colour, graph.palette()), Base());
    }

    GraphModel model;
    TimeGraph graph;
    int id = 0;
};

} // namespace

class TestTimeGraph : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seriesKeepsTheNewestWithinCapacity()
    {
        TimeSeries series(3);
        for (int i = 0; i < 5; ++i)
            series.Append(i * 1000, i);
        QCOMPARE(series.size(), std::size_t(3));
        QCOMPARE(series.at(0).msecs, qint64(2000));
        QCOMPARE(series.at(2).value, std::optional<double>(4));
        QCOMPARE(series.LowerBound(3500), std::size_t(2));
        QCOMPARE(series.LowerBound(0), std::size_t(0));
        QCOMPARE(series.LowerBound(9000), std::size_t(3));

        series.AppendGap(5000);
        QCOMPARE(series.at(2).value, std::nullopt);
        series.Append(6000, std::nan(""));
        QCOMPARE(series.at(2).value, std::optional<double>(0)); // a NaN value is no gap

        QCOMPARE(TimeSeries(10'000'000).capacity(), TimeSeries::kMaxCapacity);
        QCOMPARE(TimeSeries(0).capacity(), std::size_t(1));
    }

    void counterDelta_data()
    {
        QTest::addColumn<quint64>("previous");
        QTest::addColumn<quint64>("current");
        QTest::addColumn<int>("bits");
        QTest::addColumn<std::optional<quint64>>("delta");

        const std::optional<quint64> none;
        QTest::newRow("grew") << quint64(1000) << quint64(1500) << 32 << std::optional<quint64>(500);
        QTest::newRow("idle") << quint64(7) << quint64(7) << 32 << std::optional<quint64>(0);
        QTest::newRow("32-bit wrap") << quint64(0xFFFFFF00u) << quint64(0x10) << 32 << std::optional<quint64>(0x110);
        QTest::newRow("32-bit wrap from the top") << quint64(0xFFFFFFFFu) << quint64(0) << 32 << std::optional<quint64>(1);
        QTest::newRow("32-bit counter started again") << quint64(1'000'000) << quint64(10) << 32 << none;
        // 32 bits cannot tell these apart: the shorter way round wins.
        QTest::newRow("32-bit back by over half") << quint64(0x70000000u) << quint64(0x00000010u) << 32 << none;
        QTest::newRow("32-bit wrap from the upper half") << quint64(0x90000000u) << quint64(0x10u) << 32
                                                         << std::optional<quint64>(0x70000010u);
        QTest::newRow("64-bit grew past 2^32") << quint64(0xFFFFFFFFull) << quint64(0x1'0000'0100ull) << 64
                                              << std::optional<quint64>(0x101);
        QTest::newRow("64-bit went back") << quint64(0xFFFFFFFFFFFFFF00ull) << quint64(5) << 64 << none;
    }
    void counterDelta()
    {
        QFETCH(quint64, previous);
        QFETCH(quint64, current);
        QFETCH(int, bits);
        QFETCH(std::optional<quint64>, delta);
        QCOMPARE(CounterRate::Delta(previous, current, bits), delta);
    }

    void counterRateStartsAgainAfterAReset()
    {
        CounterRate rate(32);
        QCOMPARE(rate.Next(1000, 0), std::nullopt); // the base only
        QCOMPARE(rate.Next(2000, 500), std::optional<double>(2000));
        QCOMPARE(rate.Next(3000, 500), std::nullopt); // no time passed: no rate
        QCOMPARE(rate.Next(3000, 1500), std::optional<double>(1000));
        QCOMPARE(rate.Next(20, 2500), std::nullopt); // re-created: no spike
        QCOMPARE(rate.Next(520, 3000), std::optional<double>(1000));
    }

    void modelWindowsAndGroups()
    {
        GraphModel model(100);
        const int in = model.AddSeries(QStringLiteral("eth0 received"), QStringLiteral("eth0"));
        const int out = model.AddSeries(QStringLiteral("eth0 sent"), QStringLiteral("eth0"));
        const int lo = model.AddSeries(QStringLiteral("lo received"), QStringLiteral("lo"));
        for (int s = 0; s < 10; ++s)
            model.Append(in, s * 1000, s);
        model.Append(12345, 0, 1.0); // an id removed meanwhile: ignored

        const std::vector<GraphModel::Window> windows = model.Windows(4500, 7000);
        QCOMPARE(windows.size(), std::size_t(3));
        QCOMPARE(windows[0].points.size(), std::size_t(4)); // 4 s enters the window, 5 s to 7 s
        QCOMPARE(windows[0].points.front().msecs, qint64(4000));
        QCOMPARE(windows[0].points.back().msecs, qint64(7000));
        QCOMPARE(windows[0].colour, windows[1].colour);
        QCOMPARE(windows[1].style, 1);
        QVERIFY(windows[2].colour != windows[0].colour);

        model.RemoveSeries(out);
        model.RemoveSeries(lo);
        QCOMPARE(model.SeriesCount(), std::size_t(1));
    }

    void formatValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("step");
        QTest::addColumn<bool>("prefixed");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << 12.34 << 0.1 << false << "ms" << "12.3 ms";
        QTest::newRow("whole") << 250.0 << 50.0 << false << "ms" << "250 ms";
        QTest::newRow("kilo") << 1500.0 << 500.0 << true << "B/s" << "1.5 kB/s";
        QTest::newRow("mega") << 20e6 << 5e6 << true << "B/s" << "20 MB/s";
        QTest::newRow("zero under kilo steps") << 0.0 << 2000.0 << true << "B/s" << "0 kB/s";
    }
    void formatValue()
    {
        QFETCH(double, value);
        QFETCH(double, step);
        QFETCH(bool, prefixed);
        QFETCH(QString, unit);
        QFETCH(QString, text);
        QCOMPARE(GraphPainter::FormatValue(value, step, unit, prefixed), text);
    }

    // The line, the lost sample's cross and the pointer's box are drawn in
    // the plot; a dark palette gives a dark ground and light lines.
    void drawsLinesOnThePalette_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void drawsLinesOnThePalette()
    {
        QFETCH(bool, dark);
        RisingGraph graph(dark ? DarkPalette() : QApplication::palette());
        const QImage image = graph.Grab();
        const QRect plot = graph.graph.PlotRect();
        QVERIFY(plot.width() > 300 && plot.height() > 100);
        const QColor base = graph.graph.palette().color(QPalette::Base);
        QCOMPARE(image.pixelColor(1, image.height() - 2), base);
        QCOMPARE(graph.Colour().lightnessF() > 0.5, dark);
        QVERIFY(graph.LinePixels(image, plot) > 100);

        // The lost sample at 30 s: a cross at the foot of the plot, and no
        // line through its column higher up.
        const int x = plot.left() + plot.width() / 2;
        QVERIFY(graph.LinePixels(image, QRect(x - 4, plot.bottom() - 9, 9, 9)) > 4);
        QCOMPARE(graph.LinePixels(image, QRect(x, plot.top(), 1, plot.height() - 12)), 0);

        QMouseEvent move(QEvent::MouseMove, QPointF(plot.left() + plot.width() / 4, plot.center().y()),
                         QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&graph.graph, &move);
        const QColor tip = graph.graph.palette().color(QPalette::ToolTipBase);
        QVERIFY(PixelsNear(graph.Grab(), plot, tip, 2) > PixelsNear(image, plot, tip, 2) + 200);
    }

    // The highlighted group is drawn bold and the others faded.
    void highlightsOneGroup()
    {
        RisingGraph graph;
        const int other = graph.model.AddSeries(QStringLiteral("other"));
        for (int s = 59; s >= 0; --s)
            graph.model.Append(other, kNow - s * 1000, 30);
        const QRect plot = graph.graph.PlotRect();
        const int before = graph.LinePixels(graph.Grab(), plot, 1);
        graph.graph.SetHighlightedGroup(QStringLiteral("host"));
        const int after = graph.LinePixels(graph.Grab(), plot, 1);
        QVERIFY2(after < before / 2, qPrintable(QStringLiteral("%1 then %2").arg(before).arg(after)));
        QVERIFY(graph.LinePixels(graph.Grab(), plot) > 100);
    }

    void savesPngAndSvg()
    {
        RisingGraph graph;
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("graph.png"));
        QVERIFY(graph.graph.SaveImage(png));
        QImage image(png);
        QCOMPARE(image.size(), graph.graph.size() * 2); // crisp on a 2x screen
        QVERIFY(graph.LinePixels(image, image.rect()) > 200);

        const QString svg = dir.filePath(QStringLiteral("graph.SVG"));
        QVERIFY(graph.graph.SaveImage(svg));
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("<svg"));
        QVERIFY(text.contains("<path"));
        QVERIFY(text.contains(graph.Colour().name().toLatin1()));

        QVERIFY(!graph.graph.SaveImage(dir.filePath(QStringLiteral("missing/graph.svg"))));
        QVERIFY(!graph.graph.SaveImage(dir.filePath(QStringLiteral("missing/graph.png"))));
    }
};

QTEST_MAIN(TestTimeGraph)
#include "tst_timegraph.moc"
