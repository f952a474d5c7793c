#include "apps/gui/AppList.h"
#include "apps/gui/DesktopOpener.h"
#include "apps/gui/StartApp.h"

#include "RecordedArgv.h"
#include "RecordingOpener.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kRecorder = QStringLiteral(QUILLON_RECORD_ARGV_PROGRAM);

AppList OneEntry(const QString& path, const QString& parameter)
{
    AppList apps;
    apps.SetCount(1);
    apps.SetDescription(0, QStringLiteral("Entry"));
    apps.SetPath(0, path);
    apps.SetParameter(0, parameter);
    return apps;
}

} // namespace

class TestStartApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void programGetsExactArgumentsWithoutAShell();
    void parameterLines_data();
    void parameterLines();
    void addresses_data();
    void addresses();
    void rowAddresses_data();
    void rowAddresses();
    void nothingForAnEntryNotInUse();
    void defaultExplorerOnAnAddress();
    void installedPrograms_data();
    void installedPrograms();
    void programThatCannotStartSaysWhy_data();
    void programThatCannotStartSaysWhy();
};

void TestStartApp::programGetsExactArgumentsWithoutAShell()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString record = dir.filePath(QStringLiteral("argv"));
    qputenv("QUILLON_RECORD_ARGV", QFile::encodeName(record));
    // What a shell would have expanded, split or run stays as it is.
    const AppList apps = OneEntry(kRecorder, QStringLiteral("--to=%addr% \"two words\" 'single' $HOME ;x >out "
                                                            "\"\\\"q\\\"\" %addr%/%addr%"));
    QVERIFY(StartApp(apps, 0, QStringLiteral("127.0.0.1"), DesktopOpener::System()));
    QCOMPARE(RecordedArguments(record),
             (QStringList{"--to=127.0.0.1", "two words", "'single'", "$HOME", ";x", ">out", "\"q\"",
                          "127.0.0.1/127.0.0.1"}));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out"))));
}

void TestStartApp::parameterLines_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QStringList>("argv"); // empty: nothing started
    QTest::newRow("address alone") << "%addr%" << QStringList{"prog", "h.example"};
    QTest::newRow("no address mark") << "-v" << QStringList{"prog", "-v"};
    QTest::newRow("empty") << "" << QStringList{"prog"};
    QTest::newRow("quote left open by a cut command") << "--new \"%addr%" << QStringList{"prog", "--new", "h.example"};
    QTest::newRow("quote inside an argument") << "--name=\"a b\" %addr%" << QStringList{};
}

void TestStartApp::parameterLines()
{
    QFETCH(QString, parameter);
    QFETCH(QStringList, argv);
    RecordingOpener opener;
    QCOMPARE(StartApp(OneEntry(QStringLiteral("prog"), parameter), 0, QStringLiteral("h.example"), opener),
             !argv.isEmpty());
    QCOMPARE(opener.started, argv.isEmpty() ? QList<QStringList>{} : QList<QStringList>{argv});
}

void TestStartApp::addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("starts");
    QTest::newRow("IPv4") << "192.168.0.5" << true;
    QTest::newRow("host name") << "Host-1.example." << true;
    QTest::newRow("shell command") << "a;touch x" << false;
    QTest::newRow("option") << "-oProxyCommand=x" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "a b" << false;
    QTest::newRow("substitution") << "$(id)" << false;
    QTest::newRow("newline") << "host\n" << false;
    QTest::newRow("slash") << "../x" << false;
    QTest::newRow("non-ASCII letter") << QString::fromUtf8("h\u00e9.example") << false;
    QTest::newRow("trace hop with its name") << "gw.example [10.0.0.1]" << false;
}

void TestStartApp::addresses()
{
    QFETCH(QString, address);
    QFETCH(bool, starts);
    RecordingOpener opener;
    QCOMPARE(StartApp(OneEntry(QStringLiteral("ssh"), QStringLiteral("%addr%")), 0, address, opener), starts);
    QCOMPARE(opener.started.size(), starts ? 1 : 0);
}

void TestStartApp::rowAddresses_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("address");
    QTest::newRow("address") << "10.0.0.1" << "10.0.0.1";
    QTest::newRow("trace's last hop with its name") << "gw.example [10.0.0.1]" << "10.0.0.1";
    QTest::newRow("brackets not closing the cell") << "gw [10.0.0.1] x" << "gw [10.0.0.1] x";
    QTest::newRow("brackets alone") << "[10.0.0.1]" << "[10.0.0.1]";
    // Still checked before anything starts.
    QTest::newRow("hostile text in the brackets") << "gw [a;touch x]" << "a;touch x";
}

void TestStartApp::rowAddresses()
{
    QFETCH(QString, cell);
    QFETCH(QString, address);
    QCOMPARE(RowAddress(cell), address);
}

void TestStartApp::nothingForAnEntryNotInUse()
{
    AppList apps = OneEntry(QStringLiteral("prog"), QStringLiteral("%addr%"));
    apps.SetCount(0);
    RecordingOpener opener;
    for (int index : {-1, 0, 1})
        QVERIFY(!StartApp(apps, index, QStringLiteral("10.0.0.1"), opener));
    QVERIFY(opener.started.isEmpty());
}

void TestStartApp::defaultExplorerOnAnAddress()
{
    // No file manager: the desktop's opener on the network path.
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath(QStringLiteral("etc"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dir.filePath(QStringLiteral("share"))));
    AppList apps;
    apps.LoadDefaults();
    RecordingOpener opener;
    QVERIFY(StartApp(apps, 3, QStringLiteral("192.168.0.5"), opener));
    QCOMPARE(opener.started, (QList<QStringList>{{"xdg-open", "smb://192.168.0.5/"}}));
}

void TestStartApp::installedPrograms_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("installed");
    QTest::newRow("executable file") << kRecorder << true;
    QTest::newRow("name in PATH") << "sh" << true;
    QTest::newRow("name not in PATH") << "no-such-program-quillon" << false;
    QTest::newRow("missing file") << "/nonexistent/quillon/prog" << false;
    QTest::newRow("file not executable") << QStringLiteral(QUILLON_SOURCE_DIR "/CMakeLists.txt") << false;
    QTest::newRow("folder") << "/usr/bin" << false;
    QTest::newRow("empty") << "" << false;
}

void TestStartApp::installedPrograms()
{
    QFETCH(QString, path);
    QFETCH(bool, installed);
    QCOMPARE(IsProgramInstalled(path), installed);
}

void TestStartApp::programThatCannotStartSaysWhy_data()
{
    QTest::addColumn<QString>("path"); // "@" stands for the test's PATH folder
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("reason"); // empty: it starts
    const int notFound = int(ProgramState::kNotFound);
    const int notExecutable = int(ProgramState::kNotExecutable);
    QTest::newRow("opener missing from PATH") << "xdg-open" << notFound << "it was not found";
    QTest::newRow("terminal missing from PATH") << "x-terminal-emulator" << notFound << "it was not found";
    QTest::newRow("in PATH, not executable") << "plain" << notExecutable << "it is not executable";
    QTest::newRow("in PATH, a folder") << "folder" << notExecutable << "it is not executable";
    QTest::newRow("missing file") << "@/gone" << notFound << "it was not found";
    QTest::newRow("file not executable") << "@/plain" << notExecutable << "it is not executable";
    QTest::newRow("runnable name") << "runner" << int(ProgramState::kRunnable) << "";
}

// The real start, under a PATH that holds only what each row needs.
void TestStartApp::programThatCannotStartSaysWhy()
{
    QFETCH(QString, path);
    QFETCH(int, state);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bin = dir.path();
    QFile plain(dir.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\nexit 0\n");
    plain.close();
    QVERIFY(QFile::copy(plain.fileName(), dir.filePath(QStringLiteral("runner"))));
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("runner")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QDir(bin).mkdir(QStringLiteral("folder")));
    const QByteArray oldPath = qgetenv("PATH");
    const auto restore = qScopeGuard([&] { qputenv("PATH", oldPath); });
    qputenv("PATH", QFile::encodeName(bin));
    path.replace(u'@', bin);

    QCOMPARE(int(CheckProgram(path)), state);
    QString whyNot;
    QCOMPARE(StartApp(OneEntry(path, QStringLiteral("%addr%")), 0, QStringLiteral("127.0.0.1"),
                      DesktopOpener::System(), &whyNot),
             reason.isEmpty());
    if (reason.isEmpty()) {
        QVERIFY(whyNot.isEmpty());
        QVERIFY(CannotStartText(path, ProgramState(state)).isEmpty());
        return;
    }
    QCOMPARE(whyNot, QStringLiteral("The program %1 could not be started: %2.").arg(path, reason));
    QCOMPARE(CannotStartText(path, ProgramState(state)),
             QStringLiteral("The program %1 cannot be started: %2.").arg(path, reason));
}

QTEST_GUILESS_MAIN(TestStartApp)
#include "tst_startapp.moc"
