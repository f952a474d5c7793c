// The privileged actions as a desktop user has them: the pages run on a
// thread that is an ordinary user (nobody, no groups, no capabilities),
// their direct calls are refused by the system, and they go through the
// real helper started by a pkexec stand-in that "authenticates" as the
// test says. Targets are real: a loopback TCP connection, a private SMB
// server with a client computer, and a root-owned sshfs mount.
#include "LoopbackConnection.h"
#include "SambaLab.h"

#include "LanPageRows.h"
#include "support/RecordedErrors.h"

#include "lan/OpenFilesPage.h"
#include "lan/RemoteConnectionsPage.h"
#include "lan/SessionsPage.h"
#include "lan/SharesPage.h"
#include "netstack/ConnectionSettings.h"
#include "netstack/IpHelper.h"
#include "netstack/ProcessEnding.h"
#include "netstack/TcpConnectionsPage.h"
#include "pages/CommandIds.h"
#include "platform/LinuxLanServer.h"
#include "platform/MountInfo.h"
#include "platform/PlatformModules.h"
#include "platform/PrivilegedHelper.h"
#include "platform/SambaCredentials.h"
#include "util/ErrorReport.h"
#include "util/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QString kHelper = QStringLiteral(QUILLON_BINARY_DIR "/app/helper/quillon-helper");
const QString kStandIn = QStringLiteral(QUILLON_LAUNCHER_STANDIN);
constexpr uid_t kNobody = 65534;

// Runs `work` on a thread of its own that alone becomes an ordinary user
// (the C library's calls would change every thread of the process);
// false when it could not become one.
bool AsNormalUser(const std::function<void()>& work)
{
    bool became = false;
    std::thread([&] {
        became = syscall(SYS_setgroups, 0, nullptr) == 0 && syscall(SYS_setresgid, kNobody, kNobody, kNobody) == 0
                 && syscall(SYS_setresuid, kNobody, kNobody, kNobody) == 0;
        if (became)
            work();
    }).join();
    return became;
}

// This thread's effective capabilities, as the kernel shows them.
QByteArray EffectiveCapabilities()
{
    QFile status(QStringLiteral("/proc/thread-self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("CapEff:"))
            return line.mid(7).trimmed();
    }
    return {};
}

bool IsMounted(const QString& mountPoint)
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const MountEntry& entry : MountInfo::Parse(file.readAll())) {
        if (entry.fsType == "fuse.sshfs" && entry.mountPoint == QFile::encodeName(mountPoint))
            return true;
    }
    return false;
}

int SessionCount(const QByteArray& status)
{
    return int(QJsonDocument::fromJson(status).object().value(QLatin1String("sessions")).toObject().size());
}

enum Target { kTcp, kShare, kSession, kMount, kProcess };

// Gives the server administrator's login when asked.
class AdminLogin : public SambaLoginPrompt
{
public:
    AdminLogin() { SambaCredentials::SetPrompt(this); }
    ~AdminLogin() override
    {
        SambaCredentials::SetPrompt(nullptr);
        SambaCredentials::Forget();
    }
    std::optional<SambaLogin> Ask(const QString& user) override { return SambaLogin{user, SambaLab::AdminPassword()}; }
};

} // namespace

class TestNormalUser : public QObject
{
    Q_OBJECT

public:
    explicit TestNormalUser(QString setupError) : m_setupError(std::move(setupError)) {}

private:
    QString m_setupError;
    std::unique_ptr<SambaLab> m_lab;
    std::unique_ptr<IpHelper> m_ip;
    // Root's own folder, so that the stand-in's set-user-ID bit holds.
    std::unique_ptr<QTemporaryDir> m_launcher;
    QTemporaryDir m_mounts;
    std::vector<std::unique_ptr<QProcess>> m_sshfs;
    int m_mountCount = 0;

    QString LauncherFile(const char* name) const { return m_launcher->filePath(QString::fromLatin1(name)); }

    // The helper as the pages reach it: through the stand-in answering
    // `answer`, or, for an empty one, with no launcher installed.
    PrivilegedHelper Helper(const QString& answer)
    {
        QFile::remove(LauncherFile("asked"));
        QFile file(LauncherFile("answer"));
        if (file.open(QIODevice::WriteOnly))
            file.write(answer.toLatin1());
        return PrivilegedHelper(answer.isEmpty() ? QString() : LauncherFile("pkexec"), kHelper);
    }

    int Asked() const
    {
        QFile file(LauncherFile("asked"));
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }

    // A root-owned sshfs mount served by the SFTP server over a pipe;
    // empty or what failed.
    QString Mount(QString& mountPoint)
    {
        const QString folder = m_mounts.filePath(QStringLiteral("export-%1").arg(++m_mountCount));
        mountPoint = m_mounts.filePath(QStringLiteral("mnt %1").arg(m_mountCount));
        const QString pipe = folder + QStringLiteral(".pipe");
        QDir().mkpath(folder);
        QDir().mkpath(mountPoint);
        if (mkfifo(QFile::encodeName(pipe).constData(), 0600) != 0)
            return QStringLiteral("mkfifo failed");
        auto sshfs = std::make_unique<QProcess>();
        sshfs->start(QStringLiteral("bash"),
                     {QStringLiteral("-c"),
                      QStringLiteral("/usr/lib/openssh/sftp-server < \"$0\" | exec sshfs -f -o passive,allow_other "
                                     "\"127.0.0.1:$1\" \"$2\" > \"$0\""),
                      pipe, folder, mountPoint});
        m_sshfs.push_back(std::move(sshfs));
        if (!QTest::qWaitFor([&] { return IsMounted(mountPoint); }, 10000))
            return QStringLiteral("sshfs did not mount: ") + m_sshfs.back()->readAll();
        return {};
    }

    // What the user is told when `target` is closed as an ordinary user
    // through `helper`; `error` when the case could not be set up.
    QString CloseAsUser(int target, const PrivilegedHelper& helper, std::function<bool()>& done, QString& error)
    {
        RecordedErrors errors;
        QString said;
        switch (target) {
        case kTcp: {
            auto connection = std::make_shared<LoopbackConnection>();
            if (!connection->Open()) {
                error = QStringLiteral("no loopback connection");
                return {};
            }
            TcpConnectionsPage page(*m_ip, std::make_shared<ConnectionSettings>(), helper);
            RowCells cells(5);
            const MIB_TCPROW row = connection->Row();
            cells.SetOwnedData(QByteArray(reinterpret_cast<const char*>(&row), sizeof row));
            RowItem* item = page.GetDisplayTree().InsertItem(cells);
            AsNormalUser([&] { said = page.Run(CommandId::kDisconnectTcp, item); });
            done = [connection] { return connection->client.Aborted(); };
            break;
        }
        case kShare: {
            SharesPage page(PlatformModules::System(), helper);
            AsNormalUser([&] { page.CloseShare(QStringLiteral("ushare")); });
            done = [] {
                auto shares = ListedLanPage<SharesPage>(PlatformModules::System());
                return !OnePass(*shares).join(u'\n').contains(QLatin1String(" | ushare | "));
            };
            break;
        }
        case kSession: {
            auto client = std::make_shared<SmbClient>(*m_lab, QStringLiteral("confshare"));
            if (!client->Send(QStringLiteral("ls")) || !client->WaitFor(QStringLiteral("blocks available"))) {
                error = QStringLiteral("no SMB client: ") + client->Output();
                return {};
            }
            SessionsPage page(PlatformModules::System(), helper);
            AsNormalUser([&] { page.CloseSession(QStringLiteral("127.0.0.2"), QString()); });
            done = [this, client] { return QTest::qWaitFor([this] { return SessionCount(m_lab->Status()) == 0; }); };
            break;
        }
        case kMount: {
            QString mountPoint;
            error = Mount(mountPoint);
            if (!error.isEmpty())
                return {};
            RemoteConnectionsPage page(PlatformModules::System(), helper);
            RowCells cells(4);
            cells.SetText(0, mountPoint);
            cells.SetText(1, QStringLiteral("127.0.0.1:/export"));
            RowItem* item = page.GetDisplayTree().InsertItem(cells);
            AsNormalUser([&] { page.Run(CommandId::kDisconnectResource, item); });
            done = [mountPoint] { return !IsMounted(mountPoint); };
            break;
        }
        case kProcess: {
            // A process of root's, as a connection row names it.
            auto sleeper = std::make_shared<QProcess>();
            sleeper->start(QStringLiteral("sleep"), {QStringLiteral("60")});
            const auto seen = sleeper->waitForStarted() ? ProcessTable().Read(int(sleeper->processId())) : std::nullopt;
            if (!seen) {
                error = QStringLiteral("no process to end");
                return {};
            }
            ProcessEnding ending(helper);
            ending.Publish({std::make_shared<const ProcessTable::Identity>(*seen)});
            const QString cell = QStringLiteral("sleep (%1)").arg(seen->pid);
            AsNormalUser([&] { said = ending.End(cell); });
            // Ended, the page says so: that is no complaint.
            if (said == LoadString(358).arg(QStringLiteral("sleep (PID %1)").arg(seen->pid)))
                said.clear();
            done = [sleeper] { return sleeper->waitForFinished(3000); };
            break;
        }
        }
        return said.isEmpty() ? errors.Texts().join(u'\n') : said;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (geteuid() != 0)
            QSKIP("needs root: the test makes its own SMB server, mounts and set-user-ID launcher");
        QVERIFY2(m_setupError.isEmpty(), qPrintable(m_setupError));
        QVERIFY(AsNormalUser([] {
            QCOMPARE(EffectiveCapabilities(), QByteArray("0000000000000000"));
            QCOMPARE(getuid(), kNobody);
        }));

        m_launcher = std::make_unique<QTemporaryDir>(QStringLiteral(QUILLON_BINARY_DIR "/launcher-XXXXXX"));
        struct statvfs filesystem{};
        QVERIFY(m_launcher->isValid() && statvfs(QFile::encodeName(m_launcher->path()).constData(), &filesystem) == 0);
        if (filesystem.f_flag & ST_NOSUID)
            QSKIP("the build tree is on a nosuid file system: the pkexec stand-in cannot be set-user-ID there");
        QVERIFY(QFile::copy(kStandIn, LauncherFile("pkexec")));
        QCOMPARE(chmod(QFile::encodeName(m_launcher->path()).constData(), 0755), 0);
        QCOMPARE(chmod(QFile::encodeName(LauncherFile("pkexec")).constData(), 04755), 0);
        QVERIFY(m_mounts.isValid());
        QCOMPARE(chmod(QFile::encodeName(m_mounts.path()).constData(), 0755), 0);

        m_lab = std::make_unique<SambaLab>();
        QVERIFY2(m_lab->IsUp(), qPrintable(m_lab->Error()));
        m_ip = std::make_unique<IpHelper>(PlatformModules::System(), IpHelper::SystemWinsock());
        QCOMPARE(m_ip->GetStartupStatus(), 0);
    }

    void init()
    {
        if (m_lab)
            QVERIFY(m_lab->AddShares());
    }

    void cleanupTestCase()
    {
        QFile file(QStringLiteral("/proc/self/mountinfo"));
        if (file.open(QIODevice::ReadOnly)) {
            for (const MountEntry& entry : MountInfo::Parse(file.readAll())) {
                if (entry.fsType == "fuse.sshfs")
                    umount2(entry.mountPoint.constData(), MNT_FORCE | MNT_DETACH);
            }
        }
        // Unmounted, sshfs and the SFTP server end.
        for (const auto& sshfs : m_sshfs)
            sshfs->waitForFinished(5000);
        m_sshfs.clear();
        m_lab.reset();
    }

    // The LAN pages read the server through one helper per thread: one
    // authentication for many passes; refused, the page says which right
    // it lacks and is not asked again.
    void lanPagesReadThroughHelper()
    {
        SmbClient client(*m_lab, QStringLiteral("confshare"));
        QVERIFY(client.Send(QStringLiteral("open h.txt")));
        QVERIFY2(client.WaitFor(QStringLiteral("fnum 1")), qPrintable(client.Output()));
        RecordedErrors errors;

        LinuxLanServer::SetStateHelper(Helper(QStringLiteral("yes")));
        QStringList shares, sessions, files, again;
        QVERIFY(AsNormalUser([&] {
            shares = OnePass(*ListedLanPage<SharesPage>(PlatformModules::System()));
            sessions = OnePass(*ListedLanPage<SessionsPage>(PlatformModules::System()));
            files = OnePass(*ListedLanPage<OpenFilesPage>(PlatformModules::System()));
            again = OnePass(*ListedLanPage<SharesPage>(PlatformModules::System()));
        }));
        QCOMPARE(Asked(), 1);
        QVERIFY2(shares.join(u'\n').contains(QLatin1String(" | confshare | From the file | RWCEDA\n> 13: nobody")),
                 qPrintable(shares.join(u'\n')));
        QCOMPARE(again, shares);
        QVERIFY2(sessions.join(u'\n').contains(QLatin1String("13: nobody | 127.0.0.2 | 1 | ")),
                 qPrintable(sessions.join(u'\n')));
        QCOMPARE(files, QStringList({"13: " + m_lab->SharePath("share1") + "/h.txt |  | nobody |  Read Write"}));
        QCOMPARE(errors.Texts(), QStringList());

        for (const QString& answer : {QStringLiteral("dismiss"), QStringLiteral("no")}) {
            LinuxLanServer::SetStateHelper(Helper(answer));
            QVERIFY(AsNormalUser([&] {
                sessions = OnePass(*ListedLanPage<SessionsPage>(PlatformModules::System()));
                again = OnePass(*ListedLanPage<SessionsPage>(PlatformModules::System()));
            }));
            QCOMPARE(Asked(), 1);
            QCOMPARE(sessions, QStringList({"-1: " + LoadString(180)}));
            QCOMPARE(again, sessions);
        }
        QCOMPARE(errors.Texts(), QStringList(4, ErrorMessageText(EACCES)));
        LinuxLanServer::SetStateHelper(PrivilegedHelper::System());
    }

    // The helper hands over what the pages show and nothing else: not the
    // server's whole report, none of its other settings, nothing of a file
    // only root may read that its configuration includes.
    void helperHandsOnlyWhatPagesShow()
    {
        SmbClient client(*m_lab, QStringLiteral("confshare"));
        QVERIFY(client.Send(QStringLiteral("open h.txt")));
        QVERIFY2(client.WaitFor(QStringLiteral("fnum 1")), qPrintable(client.Output()));
        QProcess helper;
        helper.start(kHelper, {QStringLiteral("read-smb-state")});
        QVERIFY(helper.waitForStarted());
        helper.write("\n");
        QVERIFY(QTest::qWaitFor([&] { return helper.canReadLine() || (helper.waitForReadyRead(100), false); }, 20000));
        const QByteArray line = helper.readLine();
        helper.closeWriteChannel();
        QVERIFY(helper.waitForFinished(5000));
        QCOMPARE(helper.exitCode(), PrivilegedHelper::kExitDone);

        QVERIFY2(!line.contains(SambaLab::RootOnlySetting().toUtf8()), line.constData());
        const QJsonObject answer = QJsonDocument::fromJson(line).object();
        QCOMPARE(answer.keys(), QStringList({"configuration", "status"}));
        const QJsonObject status = answer.value(QLatin1String("status")).toObject();
        const QJsonObject configuration = answer.value(QLatin1String("configuration")).toObject();
        QCOMPARE(status.keys(), QStringList({"connections", "opens", "sessions"}));
        QCOMPARE(configuration.keys(), QStringList({"shares", "usershare_path", "usershares"}));
        const auto first = [](const QJsonObject& object, const char* key) {
            return object.value(QLatin1String(key)).toArray().first().toObject();
        };
        QCOMPARE(first(status, "sessions").keys(), QStringList({"id", "machine", "pid", "user"}));
        QCOMPARE(first(status, "connections").keys(),
                 QStringList({"connected_at", "machine", "pid", "service", "session"}));
        QCOMPARE(first(status, "opens").keys(), QStringList({"access_mask", "path", "pid", "share_file_id", "uid"}));
        QCOMPARE(first(status, "opens").value(QLatin1String("path")).toString(), m_lab->SharePath("share1") + "/h.txt");
        QCOMPARE(first(configuration, "shares").keys(), QStringList({"comment", "name", "path", "printable", "read_only"}));
    }

    // Closing one file needs the server administrator's login, not root:
    // an ordinary user closes it directly, and the server says when it is
    // no longer open.
    void closeFileAsNormalUser()
    {
        SmbClient client(*m_lab, QStringLiteral("confshare"));
        QVERIFY(client.Send(QStringLiteral("open h.txt")));
        QVERIFY2(client.WaitFor(QStringLiteral("fnum 1")), qPrintable(client.Output()));
        const QJsonObject files =
            QJsonDocument::fromJson(m_lab->Status()).object().value(QLatin1String("open_files")).toObject();
        QCOMPARE(files.size(), 1);
        const QJsonObject open = files.begin()->toObject().value(QLatin1String("opens")).toObject().begin()->toObject();
        const quint32 id = quint32((open[QLatin1String("server_id")][QLatin1String("pid")].toString().toULongLong() << 16)
                                   | open[QLatin1String("share_file_id")].toString().toULongLong());
        QFile::remove(LauncherFile("asked"));
        RecordedErrors errors;
        AdminLogin login;
        OpenFilesPage page(PlatformModules::System());
        bool closed = false, again = true;
        QVERIFY(AsNormalUser([&] {
            closed = page.CloseFile(id);
            again = page.CloseFile(id);
        }));
        QVERIFY(closed);
        QVERIFY(!again);
        QCOMPARE(errors.Texts(), QStringList{ErrorMessageText(2314)});
        QVERIFY(client.Send(QStringLiteral("close 1")));
        QVERIFY(client.WaitFor(QStringLiteral("NT_STATUS_FILE_CLOSED")));
        QCOMPARE(Asked(), 0);
    }

    // Disconnect, Close Share, Close Session, Disconnect of a root-owned
    // mount and End Process of a root-owned process: done after authentication; dismissed, refused or without
    // pkexec, the program's words and the target as it was.
    void actionsAsNormalUser_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("answer"); // empty: no pkexec installed
        QTest::addColumn<int>("textId");     // 0: done, nothing said
        const struct
        {
            const char* name;
            int target;
            int notAuthorized;
            int noLauncher;
        } targets[] = {{"disconnect tcp", kTcp, 190, 191},
                       {"close share", kShare, 195, 197},
                       {"close session", kSession, 196, 197},
                       {"disconnect mount", kMount, 193, 194},
                       {"end process", kProcess, 361, 362}};
        for (const auto& t : targets) {
            QTest::addRow("%s, authenticated", t.name) << t.target << "yes" << 0;
            QTest::addRow("%s, dismissed", t.name) << t.target << "dismiss" << t.notAuthorized;
            QTest::addRow("%s, not authorized", t.name) << t.target << "no" << t.notAuthorized;
            QTest::addRow("%s, no pkexec", t.name) << t.target << "" << t.noLauncher;
        }
    }

    void actionsAsNormalUser()
    {
        QFETCH(int, target);
        QFETCH(QString, answer);
        QFETCH(int, textId);
        std::function<bool()> done;
        QString error;
        const QString said = CloseAsUser(target, Helper(answer), done, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(said, textId ? LoadString(textId) : QString());
        QCOMPARE(done(), textId == 0);
        QCOMPARE(Asked(), answer.isEmpty() ? 0 : 1);
    }
};

int main(int argc, char** argv)
{
    // Before any thread exists: namespaces apply to the threads started
    // after them only.
    QString error;
    if (geteuid() == 0)
        SambaLab::EnterNamespaces(error);
    QCoreApplication app(argc, argv);
    TestNormalUser test(error);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_normaluser.moc"
