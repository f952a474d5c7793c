// Real network mounts: an sshd of the test's own on 127.0.0.1 and sshfs
// mounts in a private mount namespace, listed by the page and by
// quillon-snapshot, then disconnected without the right, with it, and with
// the server hung.
#include "support/RecordedErrors.h"
#include "PrivateMounts.h"
#include "lan/RemoteConnectionsEntry.h"
#include "lan/RemoteConnectionsPage.h"
#include "pages/CommandIds.h"
#include "pages/PageCatalogue.h"
#include "pages/RowItem.h"
#include "pages/support/TestList.h"
#include "platform/MountInfo.h"
#include "platform/PlatformModules.h"
#include "platform/PrivilegedHelper.h"
#include "util/ErrorReport.h"
#include "util/StringTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <linux/capability.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

namespace {

const QString kSnapshot = QStringLiteral(QUILLON_BINARY_DIR "/app/snapshot/quillon-snapshot");
const QString kHelper = QStringLiteral(QUILLON_BINARY_DIR "/app/helper/quillon-helper");
constexpr int kWaitMs = 10000;
constexpr uid_t kNobody = 65534;

// The sshfs mounts of this namespace as mountinfo has them: mount point and
// source.
QList<QPair<QByteArray, QByteArray>> SshfsMounts()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    QList<QPair<QByteArray, QByteArray>> mounts;
    if (!file.open(QIODevice::ReadOnly))
        return mounts;
    for (const MountEntry& entry : MountInfo::Parse(file.readAll())) {
        if (entry.fsType == "fuse.sshfs")
            mounts.append({entry.mountPoint, entry.source});
    }
    return mounts;
}

bool IsMounted(const QString& mountPoint)
{
    for (const auto& mount : SshfsMounts()) {
        if (mount.first == mountPoint.toLocal8Bit())
            return true;
    }
    return false;
}

quint16 SparePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// The processes below `pid`, read from /proc.
QList<pid_t> Descendants(pid_t pid)
{
    QList<pid_t> found{pid};
    for (qsizetype i = 0; i < found.size(); ++i) {
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
        for (const QString& entry : entries) {
            bool numeric = false;
            const pid_t child = entry.toInt(&numeric);
            if (!numeric || found.contains(child))
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (comm) state ppid ...": the name may hold spaces.
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1].toInt() == found[i])
                found.append(child);
        }
    }
    return found.mid(1);
}

// An sshd on 127.0.0.1 with its own keys and configuration, and the sshfs
// mounts of the test, each an sshfs in the foreground.
class SshfsLab
{
public:
    ~SshfsLab()
    {
        if (m_server.state() != QProcess::NotRunning) {
            for (pid_t pid : Descendants(pid_t(m_server.processId())))
                kill(pid, SIGKILL);
            m_server.kill();
            m_server.waitForFinished();
        }
        for (const auto& mount : SshfsMounts())
            umount2(mount.first.constData(), MNT_FORCE | MNT_DETACH);
    }

    QString Start()
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        // Others may reach the mount points: what stops them is the right
        // to unmount, not the path.
        if (chmod(QFile::encodeName(m_dir.path()).constData(), 0755) != 0)
            return QStringLiteral("chmod: %1").arg(strerror(errno));
        for (const char* key : {"host_key", "client_key"}) {
            if (QProcess::execute(QStringLiteral("ssh-keygen"), {QStringLiteral("-q"), QStringLiteral("-t"),
                                                                 QStringLiteral("ed25519"), QStringLiteral("-N"),
                                                                 QString(), QStringLiteral("-f"), Path(key)})
                != 0)
                return QStringLiteral("ssh-keygen failed");
        }
        QFile::copy(Path("client_key.pub"), Path("authorized_keys"));
        m_port = SparePort();
        QFile config(Path("sshd_config"));
        if (!config.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write the sshd configuration");
        config.write(QStringLiteral("ListenAddress 127.0.0.1\nPort %1\nHostKey %2\nAuthorizedKeysFile %3\n"
                                    "PasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                                    "PermitRootLogin prohibit-password\nStrictModes no\nUsePAM no\n"
                                    "PidFile none\nSubsystem sftp internal-sftp\n")
                         .arg(m_port)
                         .arg(Path("host_key"), Path("authorized_keys"))
                         .toUtf8());
        config.close();
        // sshd insists on its privilege separation folder, which only its
        // service would have made.
        QDir().mkpath(QStringLiteral("/run/sshd"));
        m_server.start(QStringLiteral("/usr/sbin/sshd"), {QStringLiteral("-D"), QStringLiteral("-e"),
                                                          QStringLiteral("-f"), Path("sshd_config")});
        QByteArray log;
        QElapsedTimer timer;
        timer.start();
        while (!log.contains("Server listening") && timer.elapsed() < kWaitMs
               && m_server.state() != QProcess::NotRunning) {
            m_server.waitForReadyRead(100);
            log += m_server.readAllStandardError();
        }
        return log.contains("Server listening") ? QString() : QStringLiteral("sshd did not start: ") + log;
    }

    // Serves `folder` (made here) at `mountPoint` (made here); empty or what failed.
    QString Mount(const QString& folder, const QString& mountPoint)
    {
        QDir().mkpath(Path(folder.toUtf8()));
        QDir().mkpath(mountPoint);
        auto sshfs = std::make_unique<QProcess>();
        sshfs->setProcessChannelMode(QProcess::MergedChannels);
        sshfs->start(QStringLiteral("sshfs"),
                     {QStringLiteral("-f"), QStringLiteral("-F"), QStringLiteral("/dev/null"), QStringLiteral("-o"),
                      QStringLiteral("IdentityFile=%1,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,"
                                     "BatchMode=yes,allow_other,port=%2")
                          .arg(Path("client_key"))
                          .arg(m_port),
                      Source(folder), mountPoint});
        QElapsedTimer timer;
        timer.start();
        while (!IsMounted(mountPoint) && timer.elapsed() < kWaitMs && sshfs->state() != QProcess::NotRunning)
            QTest::qWait(20);
        if (!IsMounted(mountPoint))
            return QStringLiteral("sshfs did not mount: ") + sshfs->readAll();
        m_mounts.push_back(std::move(sshfs));
        return {};
    }

    // The server hangs: it and every connection it serves stop answering.
    void StopServer()
    {
        const pid_t server = pid_t(m_server.processId());
        for (pid_t pid : Descendants(server))
            kill(pid, SIGSTOP);
        kill(server, SIGSTOP);
    }

    QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QString Source(const QString& folder) const { return QStringLiteral("root@127.0.0.1:") + Path(folder.toUtf8()); }

private:
    QTemporaryDir m_dir;
    quint16 m_port = 0;
    QProcess m_server;
    std::vector<std::unique_ptr<QProcess>> m_mounts;
};

} // namespace

class TestMounts : public QObject
{
    Q_OBJECT

    QString m_namespaceError;
    std::unique_ptr<SshfsLab> m_lab;
    PageCatalogue m_catalogue;
    QString m_spaced; // "mnt a", served from "export one"
    QString m_plain;

    // The catalogue's page, or `page` when given.
    PagePtr ShownPage(TestList& list, PagePtr page = {})
    {
        if (!page)
            page = m_catalogue.Create(kPageRemoteConnections);
        page->SetLimits({100, 50});
        page->Attach(&list);
        return page;
    }

    // The display row whose local name is `localName`; null when none.
    static RowItem* RowOf(PageWorker& page, const QString& localName)
    {
        auto lock = page.LockUpdate();
        RowTree& tree = page.GetDisplayTree();
        for (RowItem* row = tree.GetChildItem(ROW_ROOT); row; row = tree.GetNextSiblingItem(row)) {
            if (tree.GetItemText(row, 0) == localName)
                return row;
        }
        return nullptr;
    }

    static QStringList LocalNames(PageWorker& page)
    {
        auto lock = page.LockUpdate();
        RowTree& tree = page.GetDisplayTree();
        QStringList names;
        for (RowItem* row = tree.GetChildItem(ROW_ROOT); row; row = tree.GetNextSiblingItem(row))
            names << tree.GetItemText(row, 0);
        return names;
    }

public:
    explicit TestMounts(QString namespaceError) : m_namespaceError(std::move(namespaceError)) {}

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_namespaceError.isEmpty(), qPrintable(m_namespaceError));
        m_lab = std::make_unique<SshfsLab>();
        const QString error = m_lab->Start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_spaced = m_lab->Path("mnt a");
        m_plain = m_lab->Path("mnt-b");
        for (const auto& [folder, mountPoint] : {std::pair{QStringLiteral("export one"), m_spaced},
                                                 std::pair{QStringLiteral("export-two"), m_plain}}) {
            const QString failed = m_lab->Mount(folder, mountPoint);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        }
        AddRemoteConnectionsPage(m_catalogue, PlatformModules::System());
    }

    void cleanupTestCase() { m_lab.reset(); }

    // The page and the snapshot program show what mountinfo holds.
    void listed()
    {
        TestList list;
        PagePtr page = ShownPage(list);
        QStringList expected;
        for (const auto& [mountPoint, source] : SshfsMounts())
            expected << QString::fromLocal8Bit(mountPoint + " | " + source);
        QCOMPARE(expected.size(), 2);
        QVERIFY(expected.contains(m_spaced + " | " + m_lab->Source(QStringLiteral("export one"))));
        const auto rows = [&page] {
            auto lock = page->LockUpdate();
            RowTree& tree = page->GetDisplayTree();
            QStringList texts;
            for (RowItem* row = tree.GetChildItem(ROW_ROOT); row; row = tree.GetNextSiblingItem(row)) {
                texts << tree.GetItemText(row, 0) + " | " + tree.GetItemText(row, 1);
                if (tree.GetItemText(row, 2) != "server 127.0.0.1, read-write, mounted by root"
                    || tree.GetItemText(row, 3) != "SSH file system (sshfs)" || tree.GetItemImage(row) != 15)
                    texts << "unexpected: " + tree.GetItemText(row, 2) + " | " + tree.GetItemText(row, 3);
            }
            return texts;
        };
        QTRY_COMPARE(rows(), expected);
        page->Detach();

        QProcess snapshot;
        snapshot.start(kSnapshot, {QStringLiteral("Connected to Remote Resource")});
        QVERIFY(snapshot.waitForFinished(60000));
        QCOMPARE(snapshot.exitCode(), 0);
        const QString out = QString::fromUtf8(snapshot.readAllStandardOutput());
        for (const auto& [mountPoint, source] : SshfsMounts()) {
            QVERIFY2(out.contains(QString::fromLocal8Bit(mountPoint)), qPrintable(out));
            QVERIFY2(out.contains(QString::fromLocal8Bit(source)), qPrintable(out));
        }
    }

    // Runs Disconnect on the row of `mountPoint` from a thread that alone
    // becomes an ordinary user who does not own the mount (the C library's
    // call would change every thread).
    static void DisconnectAsNobody(PageWorker& page, const QString& mountPoint)
    {
        std::thread([&] {
            if (syscall(SYS_setresuid, kNobody, kNobody, kNobody) != 0)
                return;
            page.Run(CommandId::kDisconnectResource, RowOf(page, mountPoint));
        }).join();
    }

    // A page whose helper is started by `launcher`.
    PagePtr HelperPage(TestList& list, const QString& launcher)
    {
        return ShownPage(list, MakePage<RemoteConnectionsPage>(PlatformModules::System(),
                                                               PrivilegedHelper(launcher, kHelper)));
    }

    // Without the right to unmount and without the helper's: the program's
    // words, and the mount stays.
    void disconnectWithoutTheRight_data()
    {
        QTest::addColumn<bool>("launcherInstalled");
        QTest::addColumn<int>("textId");
        QTest::newRow("not authorized") << true << 193;
        QTest::newRow("no pkexec") << false << 194;
    }

    void disconnectWithoutTheRight()
    {
        QFETCH(bool, launcherInstalled);
        QFETCH(int, textId);
        QString launcher;
        if (launcherInstalled) {
            // Ends as pkexec does when the user is not authorized.
            launcher = m_lab->Path("launcher-127");
            QFile script(launcher);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nexit 127\n");
            script.close();
            QCOMPARE(chmod(QFile::encodeName(launcher).constData(), 0755), 0);
        }
        RecordedErrors errors;
        TestList list;
        PagePtr page = HelperPage(list, launcher);
        QTRY_VERIFY(RowOf(*page, m_spaced));
        DisconnectAsNobody(*page, m_spaced);
        QCOMPARE(errors.Texts(), QStringList{LoadString(textId)});
        QVERIFY(IsMounted(m_spaced));
        page->Detach();
    }

    // The helper takes away exactly a network mount point: not through a
    // link to one. Refused the direct unmount, the page goes through it,
    // started by a set-user-ID launcher as pkexec is, and the mount goes.
    void disconnectThroughHelper()
    {
        const QString mountPoint = m_lab->Path("mnt-c");
        const QString failed = m_lab->Mount(QStringLiteral("export-three"), mountPoint);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString link = m_lab->Path("link-c");
        QVERIFY(QFile::link(mountPoint, link));
        QProcess helper;
        helper.start(kHelper, {QStringLiteral("unmount"), link});
        QVERIFY(helper.waitForFinished(kWaitMs));
        QCOMPARE(helper.exitCode(), PrivilegedHelper::kExitRefused);
        QVERIFY(IsMounted(mountPoint));

        const QString launcher = m_lab->Path("setuid-env");
        QVERIFY(QFile::copy(QStringLiteral("/usr/bin/env"), launcher));
        QCOMPARE(chmod(QFile::encodeName(launcher).constData(), 04755), 0);
        RecordedErrors errors;
        TestList list;
        PagePtr page = HelperPage(list, launcher);
        QTRY_VERIFY(RowOf(*page, mountPoint));
        DisconnectAsNobody(*page, mountPoint);
        QCOMPARE(errors.Texts(), QStringList());
        QVERIFY(!IsMounted(mountPoint));
        page->Detach();
    }

    // By its local name, as the mount's owner without the capability to
    // unmount (the FUSE helper does it): that mount goes, at once and
    // without an error; the next pass shows it.
    void disconnect()
    {
        RecordedErrors errors;
        TestList list;
        PagePtr page = ShownPage(list);
        QTRY_VERIFY(RowOf(*page, m_spaced));
        QCOMPARE(page->ConfirmTextId(CommandId::kDisconnectResource, RowOf(*page, m_spaced)), 162);
        bool ordinary = false;
        std::thread([&] {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
            ordinary = syscall(SYS_capset, &header, none) == 0 && umount2(m_plain.toLocal8Bit(), MNT_DETACH) != 0;
            if (ordinary)
                page->Run(CommandId::kDisconnectResource, RowOf(*page, m_spaced));
        }).join();
        QVERIFY(ordinary);
        QCOMPARE(errors.Texts(), QStringList());
        QVERIFY(!IsMounted(m_spaced));
        QVERIFY(IsMounted(m_plain));
        QTRY_COMPARE(LocalNames(*page), QStringList{m_plain});
        page->Detach();
    }

    // Hosts with containers have mount tables of several MiB: past 1 MiB of
    // local mounts, the page still lists a network mount and the helper
    // still takes it away.
    void largeMountTable()
    {
        const QString crowd = m_lab->Path("crowd");
        QVERIFY(QDir().mkpath(crowd));
        QCOMPARE(mount("crowd", QFile::encodeName(crowd).constData(), "tmpfs", 0, nullptr), 0);
        // Detached, the folder takes every mount below it along.
        const auto unmountCrowd = qScopeGuard([&] { umount2(QFile::encodeName(crowd).constData(), MNT_DETACH); });
        const QString name(200, u'd');
        for (int i = 0; i < 4000; ++i) {
            const QByteArray folder = QFile::encodeName(crowd + QStringLiteral("/%1-%2").arg(name).arg(i));
            QVERIFY(::mkdir(folder.constData(), 0755) == 0);
            QVERIFY2(mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) == 0, strerror(errno));
        }
        QFile table(QStringLiteral("/proc/self/mountinfo"));
        QVERIFY(table.open(QIODevice::ReadOnly));
        QVERIFY(table.readAll().size() > 1024 * 1024);

        const QString mountPoint = m_lab->Path("mnt-d");
        const QString failed = m_lab->Mount(QStringLiteral("export-four"), mountPoint);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        RecordedErrors errors;
        TestList list;
        PagePtr page = ShownPage(list);
        QTRY_VERIFY_WITH_TIMEOUT(RowOf(*page, mountPoint), kWaitMs);
        page->Detach();
        QProcess helper;
        helper.start(kHelper, {QStringLiteral("unmount"), mountPoint});
        QVERIFY(helper.waitForFinished(kWaitMs));
        QCOMPARE(helper.readAllStandardOutput().trimmed(), QByteArray("done"));
        QVERIFY(!IsMounted(mountPoint));
        QCOMPARE(errors.Texts(), QStringList());
    }

    // A hung server: the page still reads every period (it never touches a
    // mount point) and Disconnect still takes the mount away.
    void deadServer()
    {
        m_lab->StopServer();
        RecordedErrors errors;
        TestList list;
        PagePtr page = ShownPage(list);
        QTRY_COMPARE(LocalNames(*page), QStringList{m_plain});
        page->Run(CommandId::kDisconnectResource, RowOf(*page, m_plain));
        QCOMPARE(errors.Texts(), QStringList());
        QVERIFY(!IsMounted(m_plain));
        QTRY_COMPARE(LocalNames(*page), QStringList());
        QVERIFY(page->IsBusy());
        page->Detach();
    }
};

int main(int argc, char** argv)
{
    const QString namespaceError = EnterPrivateMounts();
    QCoreApplication app(argc, argv);
    TestMounts test(namespaceError);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mounts.moc"
