// Files written where the disk is full, read-only or in the way: a small
// tmpfs and a read-only bind mount in a mount namespace of the test's own.
#include "util/FileText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace {

QString EnterPrivateMounts()
{
    if (unshare(CLONE_NEWNS) != 0)
        return QStringLiteral("unshare: %1").arg(strerror(errno));
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("making mounts private: %1").arg(strerror(errno));
    return {};
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

// A 64 KiB tmpfs at `folder` with `files` on it, then filled to the last byte.
bool MountFullDisk(const QString& folder, const QMap<QString, QByteArray>& files = {})
{
    if (mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
        return false;
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = folder + u'/' + it.key();
        if (!QDir().mkpath(QFileInfo(path).path()) || !WriteAll(path, it.value()))
            return false;
    }
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) > 0) {
    }
    return true;
}

bool MountReadOnly(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    return mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr) == 0
           && mount(nullptr, name.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

} // namespace

class TestFileWrites : public QObject
{
    Q_OBJECT

public:
    explicit TestFileWrites(QString mountError) : m_mountError(std::move(mountError)) {}

private:
    QString m_mountError;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString Path(const QString& name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_mountError.isEmpty(), qPrintable(m_mountError)); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup()
    {
        // Whatever a case mounted goes before its folder is removed.
        umount2(QFile::encodeName(m_dir->path()).constData(), MNT_DETACH);
        m_dir.reset();
    }

    void replaceWritesEveryByteAndKeepsPermissions()
    {
        const QString path = Path(QStringLiteral("route.txt"));
        QVERIFY(WriteAll(path, "old"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QByteArray table;
        for (int i = 0; i < 20000; ++i)
            table += "0.0.0.0    0.0.0.0    198.18.7.254    qs0\r\n";
        QString error;
        QVERIFY2(ReplaceFile(path, table, error), qPrintable(error));
        QCOMPARE(ReadAll(path), table);
        const QFileDevice::Permissions ownerGroupOther(0x7077);
        QCOMPARE(QFile::permissions(path) & ownerGroupOther,
                 QFileDevice::Permissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("route.txt")});
    }

    // The commit never puts an empty or cut file in place of the old one.
    void replaceOnAFullDiskKeepsTheOldFile()
    {
        QVERIFY(MountFullDisk(m_dir->path(), {{QStringLiteral("arp.txt"), "old table\r\n"}}));
        for (const QByteArray& bytes : {QByteArray("new table\r\n"), QByteArray(256 * 1024, 'x')}) {
            QString error;
            QVERIFY(!ReplaceFile(Path(QStringLiteral("arp.txt")), bytes, error));
            QCOMPARE(error, QStringLiteral("No space left on device"));
            QCOMPARE(ReadAll(Path(QStringLiteral("arp.txt"))), QByteArray("old table\r\n"));
            QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                     QStringList({QStringLiteral("arp.txt"), QStringLiteral("filler")}));
        }
    }

    void replaceWhereNoFileCanBe()
    {
        QString error;
        QVERIFY(!ReplaceFile(Path(QStringLiteral("missing/arp.txt")), "x", error));
        QVERIFY(!error.isEmpty());
        QVERIFY(QDir().mkdir(Path(QStringLiteral("folder"))));
        error.clear();
        QVERIFY(!ReplaceFile(Path(QStringLiteral("folder")), "x", error));
        QVERIFY(!error.isEmpty());
    }

    void writeError_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("error");
        QTest::newRow("writable") << "" << "Orvane/Quillon.conf" << 0;
        QTest::newRow("folders made on the way") << "" << "a/b/c/Quillon.conf" << 0;
        QTest::newRow("folder in place of the file") << "folder" << "Orvane/Quillon.conf" << EISDIR;
        QTest::newRow("file in place of a folder") << "file" << "Orvane/Quillon.conf/x" << ENOTDIR;
        QTest::newRow("read-only mount") << "read-only" << "Orvane/Quillon.conf" << EROFS;
        QTest::newRow("read-only mount, no file yet") << "read-only" << "Orvane/Other.conf" << EROFS;
        QTest::newRow("full disk") << "full" << "Orvane/Quillon.conf" << ENOSPC;
    }
    void writeError()
    {
        QFETCH(QString, setup);
        QFETCH(QString, file);
        const QString folder = Path(QStringLiteral("Orvane"));
        const QString conf = folder + QStringLiteral("/Quillon.conf");
        const QByteArray settings = "[Settings]\nSplitter=170\n";
        if (setup == u"full") {
            QVERIFY(MountFullDisk(m_dir->path(), {{QStringLiteral("Orvane/Quillon.conf"), settings}}));
        } else {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(setup == u"folder" ? QDir().mkdir(conf) : WriteAll(conf, settings));
            if (setup == u"read-only")
                QVERIFY(MountReadOnly(m_dir->path()));
        }
        QTEST(FileWriteError(Path(file)), "error");
        // The probe leaves nothing behind, and the file is as it was.
        QCOMPARE(QDir(QFileInfo(Path(file)).path()).entryList({QStringLiteral(".quillon-*")}, QDir::Files | QDir::Hidden),
                 QStringList());
        if (setup != u"folder")
            QCOMPARE(ReadAll(conf), settings);
    }
};

int main(int argc, char** argv)
{
    // Before any thread: the whole process then sees the test's mounts.
    const QString mountError = EnterPrivateMounts();
    QCoreApplication app(argc, argv);
    TestFileWrites test(mountError);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filewrites.moc"
