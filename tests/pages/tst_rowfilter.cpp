// The filter's match: a cell contains the text whatever the case, exactly as
// a case-insensitive QString search finds it, for plain ASCII cells (matched
// without folding) and for cells with other characters alike.
#include "MakeCells.h"

#include "pages/RowFilter.h"
#include "pages/RowTree.h"

#include <QTest>

class TestRowFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchIgnoresCase_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::newRow("upper text, lower cell") << "sshd (812)" << "SSHD" << true;
        QTest::newRow("at the end") << "10.0.0.42" << "0.42" << true;
        QTest::newRow("after a false start") << "aab" << "ab" << true;
        QTest::newRow("longer than the cell") << "ab" << "abc" << false;
        QTest::newRow("not there") << "Established" << "listen" << false;
        QTest::newRow("split by another character") << QString::fromUtf8("a\xc3\xa9" "b") << "ab" << false;
        QTest::newRow("accented text") << QString::fromUtf8("\xc3\x89" "cole") << QString::fromUtf8("\xc3\xa9" "COLE")
                                       << true;
        // The Kelvin sign folds to an ASCII k.
        QTest::newRow("folds to ASCII") << QString::fromUtf8("\xe2\x84\xaa" "elvin") << "kel" << true;
        QTest::newRow("ASCII beside others") << QString::fromUtf8("\xc3\xa9t\xc3\xa9 httpd") << "HTTP" << true;
    }

    void matchIgnoresCase()
    {
        QFETCH(QString, cell);
        QFETCH(QString, text);
        QFETCH(bool, shown);
        RowTree tree;
        tree.SetMaxItems(10);
        RowItem* row = tree.InsertItem(MakeCells({QStringLiteral("other"), cell}));
        QCOMPARE(RowFilter::Shown({row}, text), QList<bool>{shown});
        QCOMPARE(cell.contains(text, Qt::CaseInsensitive), shown);
    }
};

QTEST_GUILESS_MAIN(TestRowFilter)
#include "tst_rowfilter.moc"
