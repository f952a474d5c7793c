#include "LanPageRows.h"
#include "support/RecordedErrors.h"
#include "SambaLab.h"

#include "lan/OpenFilesPage.h"
#include "lan/SessionsPage.h"
#include "lan/SharesPage.h"
#include "platform/PlatformModules.h"
#include "platform/SambaCredentials.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const QString kSnapshot = QStringLiteral(QUILLON_BINARY_DIR "/app/snapshot/quillon-snapshot");

// The server's state as the test reads it from the status tool's JSON.
struct ServerView
{
    QStringList sessions;    // "user | machine"
    QStringList connections; // "service | machine"
    QMap<QString, quint32> openIds; // path -> the RPC file id
};

ServerView View(const QByteArray& json)
{
    ServerView view;
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    for (const QJsonValue& session : root.value("sessions").toObject())
        view.sessions << session["username"].toString() + " | " + session["remote_machine"].toString();
    for (const QJsonValue& tcon : root.value("tcons").toObject())
        view.connections << tcon["service"].toString() + " | " + tcon["machine"].toString();
    const QJsonObject files = root.value("open_files").toObject();
    for (auto file = files.begin(); file != files.end(); ++file) {
        for (const QJsonValue& open : file.value().toObject().value("opens").toObject()) {
            const quint64 pid = open["server_id"]["pid"].toString().toULongLong();
            const quint64 shareFileId = open["share_file_id"].toString().toULongLong();
            view.openIds.insert(file.key(), quint32((pid << 16) | shareFileId));
        }
    }
    view.sessions.sort();
    view.connections.sort();
    return view;
}

// Answers the login question with the next of its answers.
class ScriptedLogin : public SambaLoginPrompt
{
public:
    explicit ScriptedLogin(QStringList passwords) : m_passwords(std::move(passwords)) { SambaCredentials::SetPrompt(this); }
    ~ScriptedLogin() override { SambaCredentials::SetPrompt(nullptr); }
    std::optional<SambaLogin> Ask(const QString& user) override
    {
        ++asked;
        if (m_passwords.isEmpty())
            return std::nullopt;
        return SambaLogin{user, m_passwords.takeFirst()};
    }
    int asked = 0;

private:
    QStringList m_passwords;
};

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run Snapshot(const QString& wrapper, const QString& page)
{
    QProcess process;
    process.start(QStringLiteral("bash"),
                  {QStringLiteral("-c"), wrapper + QStringLiteral(" \"$0\" -n \"$1\""), kSnapshot, page});
    process.waitForFinished(30000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// `count` TCP connections over the loopback of `family`, both ends held
// open: what any user can do to crowd the kernel's socket lists.
class LoopbackCrowd
{
public:
    LoopbackCrowd(int family, int count)
    {
        sockaddr_storage address{};
        socklen_t length = 0;
        if (family == AF_INET) {
            auto& v4 = reinterpret_cast<sockaddr_in&>(address);
            v4.sin_family = AF_INET;
            v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof v4;
        } else {
            auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
            v6.sin6_family = AF_INET6;
            v6.sin6_addr = in6addr_loopback;
            length = sizeof v6;
        }
        const int listener = Keep(socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0));
        auto* any = reinterpret_cast<sockaddr*>(&address);
        if (listener < 0 || bind(listener, any, length) != 0 || listen(listener, 4096) != 0
            || getsockname(listener, any, &length) != 0) {
            error = strerror(errno);
            return;
        }
        for (int i = 0; i < count; ++i) {
            const int client = Keep(socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0));
            if (client < 0 || ::connect(client, any, length) != 0 || Keep(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) < 0) {
                error = QStringLiteral("connection %1: %2").arg(i).arg(strerror(errno));
                return;
            }
        }
    }
    ~LoopbackCrowd()
    {
        for (int fd : m_fds)
            close(fd);
    }
    QString error;

private:
    int Keep(int fd)
    {
        if (fd >= 0)
            m_fds.push_back(fd);
        return fd;
    }
    std::vector<int> m_fds;
};

qsizetype FileSize(const char* path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().size() : 0;
}

} // namespace

// The three pages and their close commands against a real SMB server on
// loopback, with clients on a second computer (127.0.0.2).
class TestSambaServer : public QObject
{
    Q_OBJECT

public:
    TestSambaServer(QString setupError, QString statusCount)
        : m_setupError(std::move(setupError)), m_statusCount(std::move(statusCount))
    {
    }

private:
    QString m_setupError;
    QString m_statusCount;
    std::unique_ptr<SambaLab> m_lab;

    int StatusRuns() const { return SambaLab::StatusRuns(m_statusCount); }

    QString Share(const QString& folder) const { return m_lab->SharePath(folder); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_setupError.isEmpty(), qPrintable(m_setupError));
        m_lab = std::make_unique<SambaLab>();
        QVERIFY2(m_lab->IsUp(), qPrintable(m_lab->Error()));
    }

    void init() { QVERIFY(m_lab->AddShares()); }

    void cleanupTestCase() { m_lab.reset(); }

    // Each page's rows match the server's own report at the same moment,
    // and a pass runs the status tool once.
    void pagesShowTheServer()
    {
        RecordedErrors errors;
        SmbClient reader(*m_lab, "confshare");
        QVERIFY(reader.Send("open h.txt"));
        QVERIFY2(reader.WaitFor("fnum 1"), qPrintable(reader.Output()));
        SmbClient other(*m_lab, "regshare");
        QVERIFY(other.Send("ls"));
        QVERIFY(other.WaitFor("blocks available"));

        const PlatformModules& modules = PlatformModules::System();
        auto shares = ListedLanPage<SharesPage>(modules);
        auto sessions = ListedLanPage<SessionsPage>(modules);
        auto files = ListedLanPage<OpenFilesPage>(modules);
        const int runsBefore = StatusRuns();
        const QStringList shareRows = OnePass(*shares);
        const QStringList sessionRows = OnePass(*sessions);
        const QStringList fileRows = OnePass(*files);
        QCOMPARE(StatusRuns() - runsBefore, 3);
        const ServerView view = View(m_lab->Status());

        QCOMPARE(view.sessions, QStringList({"nobody | 127.0.0.2", "nobody | 127.0.0.2"}));
        QCOMPARE(view.connections, QStringList({"confshare | 127.0.0.2", "regshare | 127.0.0.2"}));
        QCOMPARE(shareRows, QStringList({"9: " + Share("share1") + " | confshare | From the file | RWCEDA",
                                         "> 13: nobody",
                                         "9: " + Share("share3") + " | regshare | Registry share | RWCEDA",
                                         "> 13: nobody",
                                         "9: " + Share("share2") + " | ushare | User share | RWCEDA",
                                         "11:  | IPC$ | IPC Service"}));
        // Both sessions come from one computer: each lists its shares.
        QCOMPARE(sessionRows.size(), 6);
        QStringList sessionTops = sessionRows.filter(QRegularExpression("^13: "));
        sessionTops.sort();
        QCOMPARE(sessionTops.size(), 2);
        QVERIFY2(sessionTops[0].startsWith("13: nobody | 127.0.0.2 | 0 | 00:00:"), qPrintable(sessionTops[0]));
        QVERIFY2(sessionTops[1].startsWith("13: nobody | 127.0.0.2 | 1 | 00:00:"), qPrintable(sessionTops[1]));
        QVERIFY(sessionTops[1].endsWith(" | 00:00:00"));
        QCOMPARE(sessionRows.filter("> 9: confshare").size(), 2);
        QCOMPARE(sessionRows.filter("> 9: regshare").size(), 2);

        const QString path = Share("share1") + "/h.txt";
        QCOMPARE(fileRows, QStringList({"13: " + path + " |  | nobody |  Read Write"}));
        QVERIFY(view.openIds.contains(path));
        RowTree tree;
        files->PrepareTree(tree);
        QVERIFY(files->BuildPass(tree));
        QCOMPARE(quint32(reinterpret_cast<std::uintptr_t>(tree.GetItemData(tree.GetChildItem(ROW_ROOT)))),
                 view.openIds.value(path));
        tree.DiscardChanges();
        QVERIFY2(errors.Texts().isEmpty(), qPrintable(errors.Texts().join('\n')));
    }

    // Thousands of loopback connections, which any user can open, do not
    // hide the running server: the kernel is asked for SMB listeners only,
    // not for its text tables of every socket.
    void serverSeenAmongManyConnections()
    {
        const rlimit files{20000, 20000};
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &files), 0);
        const LoopbackCrowd v4(AF_INET, 3600);
        QVERIFY2(v4.error.isEmpty(), qPrintable(v4.error));
        const LoopbackCrowd v6(AF_INET6, 3600);
        QVERIFY2(v6.error.isEmpty(), qPrintable(v6.error));
        QVERIFY(FileSize("/proc/net/tcp") > 1024 * 1024 && FileSize("/proc/net/tcp6") > 1024 * 1024);

        RecordedErrors errors;
        auto sessions = ListedLanPage<SessionsPage>(PlatformModules::System());
        const QString rows = OnePass(*sessions).join('\n');
        QVERIFY2(!rows.contains("not started"), qPrintable(rows));
        QCOMPARE(errors.Texts(), QStringList());
    }

    // Close File asks for the administrator's login (again after a wrong
    // one), closes the one open at the server, and the client's next use
    // of its handle fails; a second close finds no such file.
    void closeFile()
    {
        RecordedErrors errors;
        ScriptedLogin login({"wrong", SambaLab::AdminPassword()});
        SambaCredentials::Forget();
        SmbClient reader(*m_lab, "confshare");
        QVERIFY(reader.Send("open h.txt"));
        QVERIFY2(reader.WaitFor("fnum 1"), qPrintable(reader.Output()));
        const quint32 id = View(m_lab->Status()).openIds.value(Share("share1") + "/h.txt");
        QVERIFY(id != 0);

        auto files = ListedLanPage<OpenFilesPage>(PlatformModules::System());
        QVERIFY(!files->CloseFile(id));
        QCOMPARE(errors.Texts(), QStringList({"Permission denied"}));
        QVERIFY(files->CloseFile(id));
        QCOMPARE(login.asked, 2);
        QVERIFY(reader.Send("close 1"));
        QVERIFY(reader.WaitFor("NT_STATUS_FILE_CLOSED"));
        QVERIFY(View(m_lab->Status()).openIds.isEmpty());

        QVERIFY(!files->CloseFile(id));
        QCOMPARE(login.asked, 2); // the accepted login is kept in memory
        QCOMPARE(errors.Texts().last(), QString("There is not an open file with that identification number."));
        SambaCredentials::Forget();
    }

    // User and registry shares stop and their clients lose them.
    void closeShare_data()
    {
        QTest::addColumn<QString>("share");
        QTest::newRow("user share") << "ushare";
        QTest::newRow("registry share") << "regshare";
    }
    void closeShare()
    {
        QFETCH(QString, share);
        RecordedErrors errors;
        SmbClient client(*m_lab, share);
        QVERIFY(client.Send("ls"));
        QVERIFY(client.WaitFor("blocks available"));
        auto shares = ListedLanPage<SharesPage>(PlatformModules::System());
        QVERIFY(shares->CloseShare(share));
        QVERIFY(client.Send("ls"));
        QVERIFY2(client.WaitFor("NT_STATUS_NETWORK_NAME_DELETED"), qPrintable(client.Output()));
        QVERIFY(!OnePass(*shares).join('\n').contains(" | " + share + " | "));
        QVERIFY(errors.Texts().isEmpty());
    }
    // A share of the configuration file is refused and stays; a name the
    // server's tools would take for an option is refused.
    void closeConfigurationShare()
    {
        RecordedErrors errors;
        auto shares = ListedLanPage<SharesPage>(PlatformModules::System());
        QVERIFY(!shares->CloseShare("confshare"));
        QVERIFY(!shares->CloseShare("nosuch"));
        QVERIFY(!shares->CloseShare("--option=x"));
        QCOMPARE(errors.Texts(), QStringList({"Operation not permitted", "This shared resource does not exist.",
                                              "Invalid argument"}));
        QVERIFY(OnePass(*shares).join('\n').contains(" | confshare | "));
    }

    // Close Session with no user name ends every session of that computer.
    void closeSession()
    {
        RecordedErrors errors;
        SmbClient first(*m_lab, "confshare");
        SmbClient second(*m_lab, "regshare");
        QVERIFY(first.Send("ls") && second.Send("ls"));
        QVERIFY(first.WaitFor("blocks available") && second.WaitFor("blocks available"));
        auto sessions = ListedLanPage<SessionsPage>(PlatformModules::System());
        QVERIFY(sessions->CloseSession("127.0.0.2", ""));
        QTRY_VERIFY(View(m_lab->Status()).sessions.isEmpty());
        QVERIFY(first.Send("ls"));
        QVERIFY2(first.WaitFor("NT_STATUS_"), qPrintable(first.Output()));
        QVERIFY(!sessions->CloseSession("127.0.0.9", ""));
        QCOMPARE(errors.Texts(), QStringList({"A session does not exist with that computer name."}));
    }

    // The window-less program prints the pages; an ordinary user gets one
    // report and the page's reason, and no table; without a running server
    // the page says so.
    void snapshot()
    {
        QVERIFY2(QFile::exists(kSnapshot), "build the quillon-snapshot target first");
        SmbClient reader(*m_lab, "confshare");
        QVERIFY(reader.Send("open h.txt"));
        QVERIFY2(reader.WaitFor("fnum 1"), qPrintable(reader.Output()));

        const Run shares = Snapshot({}, "Local Shared Resource");
        QCOMPARE(shares.exitCode, 0);
        QVERIFY2(shares.out.contains("regshare") && shares.out.contains("Registry share"), qPrintable(shares.out));
        const Run files = Snapshot({}, "Opened Files");
        QVERIFY2(files.out.contains(Share("share1") + "/h.txt"), qPrintable(files.out));
        QVERIFY(Snapshot({}, "Sessions").out.contains("127.0.0.2"));

        // A page it may not read is no table: status 1 and the page's words.
        const Run user = Snapshot("setpriv --reuid=65534 --regid=65534 --clear-groups", "Sessions");
        QCOMPARE(user.exitCode, 1);
        QVERIFY(user.out.isEmpty());
        QVERIFY2(user.err.contains("needs administrator rights"), qPrintable(user.err));
        QCOMPARE(user.err.count("Permission denied"), 1);

        const Run noServer = Snapshot("unshare -n", "Opened Files");
        QVERIFY2(noServer.out.contains("The Server service is not started."), qPrintable(noServer.out));
    }
};

int main(int argc, char** argv)
{
    // Before any thread exists: namespaces apply to the threads started
    // after them only.
    QString error;
    SambaLab::EnterNamespaces(error);

    // Every run of the server's status tool leaves a line here.
    QTemporaryDir shim;
    const QString count = shim.filePath("status-runs");
    SambaLab::CountStatusRuns(shim.path(), count);

    QCoreApplication app(argc, argv);
    TestSambaServer test(error, count);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sambaserver.moc"
