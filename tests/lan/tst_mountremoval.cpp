// A forced unmount takes away the mount that was checked and nothing else:
// tmpfs mounts in a private mount namespace, with the path to the checked
// one changed between reading the mount table and the unmount, as a user
// who owns a folder above a mount point could change it.
#include "PrivateMounts.h"
#include "platform/MountInfo.h"
#include "platform/MountRemoval.h"
#include "platform/NetworkMounts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

QList<MountEntry> Mounts()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    return file.open(QIODevice::ReadOnly) ? MountInfo::Parse(file.readAll()) : QList<MountEntry>();
}

// The mount on top at `path`, as the mount table lists it (the last one).
int MountIdAt(const QByteArray& path)
{
    int id = -1;
    for (const MountEntry& entry : Mounts()) {
        if (entry.mountPoint == path)
            id = entry.mountId;
    }
    return id;
}

bool Exists(int mountId)
{
    for (const MountEntry& entry : Mounts()) {
        if (entry.mountId == mountId)
            return true;
    }
    return false;
}

bool MountTmpfs(const QByteArray& path)
{
    return ::mount("quillon-test", path.constData(), "tmpfs", 0, "size=64k") == 0;
}

enum class Change { None, ParentIsLink, ParentIsOtherFolder, MountedOnTop };

} // namespace

Q_DECLARE_METATYPE(Change)

class TestMountRemoval : public QObject
{
    Q_OBJECT

public:
    explicit TestMountRemoval(QString namespaceError) : m_namespaceError(std::move(namespaceError)) {}

private:
    QString m_namespaceError;
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_root;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_namespaceError.isEmpty(), qPrintable(m_namespaceError)); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_root = QFile::encodeName(m_dir->path());
    }

    void cleanup()
    {
        const QList<MountEntry> mounts = Mounts();
        const QByteArray inside = m_root + '/';
        for (auto entry = mounts.crbegin(); entry != mounts.crend(); ++entry) {
            if (entry->mountPoint.startsWith(inside))
                ::umount2(entry->mountPoint.constData(), MNT_DETACH);
        }
        m_dir.reset();
    }

    void forcedUnmountTakesTheCheckedMount_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("error");
        QTest::newRow("unchanged") << Change::None << 0;
        QTest::newRow("parent swapped for a link to another mount's folder") << Change::ParentIsLink << ELOOP;
        QTest::newRow("parent swapped for another mount's folder") << Change::ParentIsOtherFolder << ESTALE;
        QTest::newRow("another mount put on top") << Change::MountedOnTop << ESTALE;
    }

    void forcedUnmountTakesTheCheckedMount()
    {
        QFETCH(Change, change);
        QFETCH(int, error);
        const QByteArray user = m_root + "/user";
        const QByteArray other = m_root + "/other";
        const QByteArray moved = user + ".old";
        QVERIFY(QDir().mkpath(QFile::decodeName(user + "/share")) && QDir().mkpath(QFile::decodeName(other + "/share")));
        QVERIFY(MountTmpfs(user + "/share") && MountTmpfs(other + "/share"));
        NetworkMount checked;
        checked.localName = user + "/share";
        checked.mountId = MountIdAt(checked.localName);
        const int otherId = MountIdAt(other + "/share");
        QVERIFY(checked.mountId >= 0 && otherId >= 0);

        int onTop = -1;
        switch (change) {
        case Change::None:
            break;
        case Change::ParentIsLink:
            QVERIFY(std::rename(user.constData(), moved.constData()) == 0);
            QVERIFY(::symlink(other.constData(), user.constData()) == 0);
            break;
        case Change::ParentIsOtherFolder:
            QVERIFY(std::rename(user.constData(), moved.constData()) == 0);
            QVERIFY(std::rename(other.constData(), user.constData()) == 0);
            break;
        case Change::MountedOnTop:
            QVERIFY(MountTmpfs(checked.localName));
            onTop = MountIdAt(checked.localName);
            break;
        }

        QCOMPARE(MountRemoval::Unmount(checked, true), error);
        QCOMPARE(Exists(checked.mountId), error != 0);
        QVERIFY(Exists(otherId));
        QVERIFY(onTop < 0 || Exists(onTop));
    }
};

int main(int argc, char** argv)
{
    const QString namespaceError = EnterPrivateMounts();
    QCoreApplication app(argc, argv);
    TestMountRemoval test(namespaceError);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mountremoval.moc"
