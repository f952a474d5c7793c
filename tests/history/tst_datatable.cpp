// The data forms of a table: which cells are numbers, and JSON with child
// rows, odd characters and repeated headers read back by a JSON parser.
#include "history/DataTable.h"
#include "history/RunRecord.h"
#include "pages/RowCells.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

RowCells Cells(const QStringList& texts)
{
    return RunRow{0, -1, texts}.ToCells();
}

} // namespace

class TestDataTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numbers_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<qint64>("value");
        QTest::newRow("zero") << "0" << true << qint64(0);
        QTest::newRow("port") << "80" << true << qint64(80);
        QTest::newRow("negative") << "-1" << true << qint64(-1);
        QTest::newRow("thousands") << "65,535" << true << qint64(65535);
        QTest::newRow("millions") << "1,234,567" << true << qint64(1234567);
        QTest::newRow("largest exact") << "9007199254740992" << true << (qint64(1) << 53);
        QTest::newRow("beyond exact") << "9007199254740993" << false << qint64(0);
        QTest::newRow("leading zero") << "007" << false << qint64(0);
        QTest::newRow("minus zero leading") << "-07" << false << qint64(0);
        QTest::newRow("negative thousands") << "-1,000" << false << qint64(0);
        QTest::newRow("short group") << "1,00" << false << qint64(0);
        QTest::newRow("long first group") << "1234,567" << false << qint64(0);
        QTest::newRow("address") << "127.0.0.1" << false << qint64(0);
        QTest::newRow("unit") << "32 bytes" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("sign alone") << "-" << false << qint64(0);
        QTest::newRow("comma alone") << "," << false << qint64(0);
    }

    void numbers()
    {
        QFETCH(QString, cell);
        QFETCH(bool, isNumber);
        QFETCH(qint64, value);
        const std::optional<qint64> number = DataTable::NumberOf(cell);
        QCOMPARE(number.has_value(), isNumber);
        if (number)
            QCOMPARE(*number, value);
    }

    void jsonReadsBack()
    {
        const QStringList headers{"Name", "Count", "Name", "Note"};
        const QString odd = QStringLiteral("a\"b\\c\td\ne\u202Ef\x7F\U0001F600 é");
        const QList<RowCells> cells{Cells({"first", "1", "x", odd}), Cells({"child", "2,000", "y", ""}),
                                    Cells({"grandchild", "-3"}), Cells({"second", "007", "z", "n"})};
        const QList<TableText::Row> rows{{&cells[0], 0}, {&cells[1], 1}, {&cells[2], 2}, {&cells[3], 0}};
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(DataTable::WriteJson(out, "Page/Tab", "Caption", QDateTime::currentDateTime(), headers, rows));
        const QByteArray bytes = out.data();
        // Nothing a terminal acts on: every byte printable or a line end.
        for (const char byte : bytes)
            QVERIFY2(byte == '\n' || (byte >= 0x20 && byte != 0x7F) || byte < 0, qPrintable(QString::number(byte)));
        QVERIFY(!bytes.contains("\xE2\x80\xAE")); // the direction override, escaped

        QJsonParseError error{};
        const QJsonObject document = QJsonDocument::fromJson(bytes, &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QCOMPARE(document.value("schema").toInt(), DataTable::kJsonSchema);
        QCOMPARE(document.value("page").toString(), QStringLiteral("Page/Tab"));
        QCOMPARE(document.value("columns").toArray().size(), 4);
        const QJsonArray top = document.value("rows").toArray();
        QCOMPARE(top.size(), 2);
        const QJsonObject first = top[0].toObject();
        QCOMPARE(first.value("Name").toString(), QStringLiteral("x")); // a repeated header: its last column
        QCOMPARE(first.value("Count").toInteger(), 1);
        QCOMPARE(first.value("Note").toString(), odd);
        const QJsonObject child = first.value("children").toArray().at(0).toObject();
        QCOMPARE(child.value("Count").toInteger(), 2000);
        const QJsonObject grandchild = child.value("children").toArray().at(0).toObject();
        QCOMPARE(grandchild.value("Count").toInteger(), -3);
        QCOMPARE(grandchild.value("Note").toString(), QString()); // a missing cell is ""
        QCOMPARE(top[1].toObject().value("Count").toString(), QStringLiteral("007"));
        QVERIFY(!top[1].toObject().contains("children"));
    }

    void emptyTableIsValidJson()
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(DataTable::WriteJson(out, "P", "C", QDateTime::currentDateTime(), {"A"}, {}));
        QJsonParseError error{};
        const QJsonObject document = QJsonDocument::fromJson(out.data(), &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QVERIFY(document.value("rows").toArray().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDataTable)
#include "tst_datatable.moc"
