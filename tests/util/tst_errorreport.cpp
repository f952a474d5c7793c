#include "util/ErrorReport.h"
#include "util/FileText.h"
#include "util/PlatformFamily.h"

#include <QBuffer>
#include <QTemporaryFile>
#include <QtTest>

#include <cerrno>

namespace {

class CapturingSink : public ErrorSink
{
public:
    CapturingSink() : m_previous(SetErrorSink(this)) {}
    ~CapturingSink() override { SetErrorSink(m_previous); }

    void ShowError(QObject* owner, const QString& text) override
    {
        owners << owner;
        texts << text;
    }

    QList<QObject*> owners;
    QStringList texts;

private:
    ErrorSink* m_previous;
};

class FakePlatformId : public PlatformIdProvider
{
public:
    FakePlatformId(int id, int error) : m_id(id), m_error(error) { m_previous = SetPlatformIdProvider(this); }
    ~FakePlatformId() override { SetPlatformIdProvider(m_previous); }

    bool GetPlatformId(int& platformId, int& errorCode) const override
    {
        platformId = m_id;
        errorCode = m_error;
        return m_error == 0;
    }

private:
    int m_id;
    int m_error;
    const PlatformIdProvider* m_previous = nullptr;
};

} // namespace

class TestErrorReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("LAN 2310") << 2310 << "This shared resource does not exist.";
        QTest::newRow("LAN 2114") << 2114 << "The Server service is not started.";
        QTest::newRow("LAN range, no text: 2100") << 2100 << "Error: 2100";
        QTest::newRow("LAN range, no text: 2700") << 2700 << "Error: 2700";
        QTest::newRow("EACCES") << EACCES << "Permission denied";
        QTest::newRow("EIO") << EIO << "Input/output error";
        QTest::newRow("unknown errno") << 2701 << "Error: 2701";
        QTest::newRow("below LAN range") << 2099 << "Error: 2099";
        QTest::newRow("negative") << -1 << "Error: -1";
    }
    void messageText()
    {
        QFETCH(int, code);
        QFETCH(QString, expected);
        QCOMPARE(ErrorMessageText(code), expected);
    }

    void winsockText()
    {
        QCOMPARE(WinsockErrorText(11001), "Winsock Error: 11001");
        QCOMPARE(WinsockErrorText(-1), "Winsock Error: 4294967295");
    }

    void reportsReachTheSinkWithTheirOwner()
    {
        CapturingSink sink;
        QObject owner;
        ShowErrorMessage(&owner, EACCES);
        ShowWinsockError(nullptr, 10061);
        QCOMPARE(sink.texts, QStringList({"Permission denied", "Winsock Error: 10061"}));
        QCOMPARE(sink.owners, QList<QObject*>({&owner, nullptr}));
    }

    void platformFamily_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("win9x");
        QTest::addColumn<bool>("nt");
        QTest::addColumn<QStringList>("reports");
        QTest::newRow("NT") << 2 << 0 << false << true << QStringList();
        QTest::newRow("9x") << 1 << 0 << true << false << QStringList();
        QTest::newRow("Win32s") << 0 << 0 << false << false << QStringList();
        QTest::newRow("no version record") << 2 << EFAULT << false << false
                                           << QStringList({"Bad address", "Bad address"});
    }
    void platformFamily()
    {
        QFETCH(int, id);
        QFETCH(int, error);
        CapturingSink sink;
        FakePlatformId fake(id, error);
        QTEST(IsWindows9x(), "win9x");
        QTEST(IsWindowsNT(), "nt");
        QTEST(sink.texts, "reports");
        QCOMPARE(sink.owners.count(nullptr), sink.owners.size());
    }

    void thisSystemIsTheNtFamily()
    {
        CapturingSink sink;
        QVERIFY(IsWindowsNT());
        QVERIFY(!IsWindows9x());
        QVERIFY(sink.texts.isEmpty());
    }

    void writeTextWritesExactBytes()
    {
        CapturingSink sink;
        QTemporaryFile file;
        QVERIFY(file.open());
        const QString text = QString::fromUtf8("Quillon\r\n\xC3\xA9t\xC3\xA9\r\n");
        QVERIFY(WriteTextToFile(file, text));
        file.close();
        QVERIFY(file.open());
        QCOMPARE(file.readAll(), text.toUtf8());
        QVERIFY(sink.texts.isEmpty());
    }

    void writeTextFailures()
    {
        CapturingSink sink;
        // The write itself is buffered and succeeds: the full disk only shows
        // when the bytes reach the device.
        QFile full(QStringLiteral("/dev/full"));
        QVERIFY(full.open(QIODevice::WriteOnly));
        QVERIFY(!WriteTextToFile(full, QStringLiteral("some text")));

        QBuffer readOnly;
        QVERIFY(readOnly.open(QIODevice::ReadOnly));
        QVERIFY(!WriteTextToFile(readOnly, QStringLiteral("x")));

        QCOMPARE(sink.texts, QStringList({"No space left on device", "Bad file descriptor"}));
        QCOMPARE(sink.owners, QList<QObject*>({nullptr, nullptr}));
    }
};

QTEST_GUILESS_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
