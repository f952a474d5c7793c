// The mount table as the network-provider module reads it: a recorded
// mountinfo, its escapes, which file systems count as network ones, and the
// module's enumeration in blocks.
#include "platform/LinuxWNet.h"
#include "platform/NetworkMounts.h"
#include "platform/SystemPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <vector>

namespace {

const QString kFixtures = QStringLiteral(QUILLON_TEST_FIXTURES);

QByteArray Text(const char* text)
{
    return text ? QByteArray(text) : QByteArray("<null>");
}

// The records of one block, as "local | remote | comment | provider".
QList<QByteArray> Records(const std::vector<char>& block, DWORD count)
{
    QList<QByteArray> records;
    for (DWORD i = 0; i < count; ++i) {
        NETRESOURCEA record;
        std::memcpy(&record, block.data() + i * sizeof record, sizeof record);
        records << Text(record.lpLocalName) + " | " + Text(record.lpRemoteName) + " | " + Text(record.lpComment)
                       + " | " + Text(record.lpProvider);
    }
    return records;
}

} // namespace

class TestMountTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SystemPaths::SetRoot(kFixtures); }
    void cleanupTestCase() { SystemPaths::SetRoot(QStringLiteral("/")); }

    void networkMounts()
    {
        QList<NetworkMount> mounts;
        QVERIFY(NetworkMounts::Read(mounts));
        QList<QByteArray> rows;
        for (const NetworkMount& mount : mounts)
            rows << mount.localName + " | " + mount.remoteName + " | " + mount.comment + " | " + mount.provider;
        // Local file systems (ext4, a local FUSE one) and a line cut short are left out.
        QCOMPARE(rows, QList<QByteArray>({
            "/home/ann/Public Share | //fileserver/public | server fileserver (192.168.7.5), read-write, "
            "version 3.1.1, as ann | SMB file sharing (cifs)",
            "/mnt/media | nas.lan:/export/media | server nas.lan (192.168.7.6), read-only, version 4.2 | NFS version 4",
            "/home/ann/work | ann@build-host:/srv/work | server build-host, read-write, mounted by 4000123 "
            "| SSH file system (sshfs)",
            "/run/user/1000/gvfs | gvfsd-fuse | read-write, mounted by 4000123 | GNOME virtual file system (gvfs)",
            "/srv/tab\tand\\slash | [fd00::6]:/export | server fd00::6, read-write, version 3 | NFS",
            "/home/ann/dav | https://dav.example.org/files | read-write, mounted by root | WebDAV (davfs2)",
        }));
        // Only FUSE mounts have an owner who may take them away.
        QCOMPARE(mounts[0].owner, std::nullopt);
        QCOMPARE(mounts[2].owner, std::optional<uid_t>(4000123));
    }

    // Past 1 MiB of local mounts (a host running containers) the network
    // ones are all found, a line split across reads too; a table larger than
    // any real one is refused, not read whole.
    void largeTable()
    {
        QList<NetworkMount> recorded;
        QVERIFY(NetworkMounts::Read(recorded));
        QFile fixture(kFixtures + QStringLiteral("/proc/self/mountinfo"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray networkLines = fixture.readAll();

        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("proc/self")));
        QFile table(root.filePath(QStringLiteral("proc/self/mountinfo")));
        QVERIFY(table.open(QIODevice::WriteOnly));
        QByteArray local;
        for (int i = 0; i < 6000; ++i)
            local += QByteArray::number(1000 + i) + " 25 0:" + QByteArray::number(100 + i)
                     + " / /var/lib/containers/storage/overlay/" + QByteArray(64, 'a' + char(i % 26))
                     + "/merged rw,relatime - overlay overlay rw,lowerdir=/l/" + QByteArray(80, 'l') + ",upperdir=/u\n";
        table.write(local);
        table.write(networkLines);
        table.write(local);
        table.close();
        QVERIFY(table.size() > 2 * 1024 * 1024);
        SystemPaths::SetRoot(root.path());
        QList<NetworkMount> mounts;
        const bool read = NetworkMounts::Read(mounts);
        QVERIFY(table.resize(MountInfo::kMostBytes + 1));
        QList<NetworkMount> tooMany;
        const bool readTooMany = NetworkMounts::Read(tooMany);
        SystemPaths::SetRoot(kFixtures);

        QVERIFY(read);
        QCOMPARE(mounts.size(), recorded.size());
        for (qsizetype i = 0; i < mounts.size(); ++i) {
            QCOMPARE(mounts[i].localName, recorded[i].localName);
            QCOMPARE(mounts[i].comment, recorded[i].comment);
        }
        QVERIFY(!readTooMany);
    }

    void unescape_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("space") << QByteArray("a\\040b") << QByteArray("a b");
        QTest::newRow("newline and backslash") << QByteArray("\\012\\134") << QByteArray("\n\\");
        QTest::newRow("not an escape") << QByteArray("a\\04x\\9") << QByteArray("a\\04x\\9");
        QTest::newRow("cut at the end") << QByteArray("a\\04") << QByteArray("a\\04");
    }
    void unescape()
    {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, text);
        QCOMPARE(MountInfo::Unescape(field), text);
    }

    // Blocks as the caller's count and buffer allow; 234 with the size one
    // record needs when it does not fit; 259 at the end.
    void enumerationInBlocks()
    {
        HANDLE handle = nullptr;
        QCOMPARE(LinuxWNet::WNetOpenEnumA(RESOURCE_CONNECTED, RESOURCETYPE_ANY, 0, nullptr, &handle), NO_ERROR);
        std::vector<char> block(16384);
        DWORD count = 0xFFFFFFFF;
        DWORD size = sizeof(NETRESOURCEA) + 8;
        QCOMPARE(LinuxWNet::WNetEnumResourceA(handle, &count, block.data(), &size), ERROR_MORE_DATA);
        const DWORD first = size;
        QCOMPARE(first, DWORD(sizeof(NETRESOURCEA) + sizeof "/home/ann/Public Share" + sizeof "//fileserver/public"
                              + sizeof "server fileserver (192.168.7.5), read-write, version 3.1.1, as ann"
                              + sizeof "SMB file sharing (cifs)"));
        QCOMPARE(LinuxWNet::WNetEnumResourceA(handle, &count, block.data(), &size), NO_ERROR);
        QCOMPARE(count, 1u);
        QCOMPARE(Records(block, count)[0].left(46), QByteArray("/home/ann/Public Share | //fileserver/public |"));

        count = 2;
        size = DWORD(block.size());
        QCOMPARE(LinuxWNet::WNetEnumResourceA(handle, &count, block.data(), &size), NO_ERROR);
        QCOMPARE(count, 2u);
        QCOMPARE(Records(block, count)[1],
                 "/home/ann/work | ann@build-host:/srv/work | server build-host, read-write, mounted by 4000123 "
                 "| SSH file system (sshfs)");
        count = 0xFFFFFFFF;
        QCOMPARE(LinuxWNet::WNetEnumResourceA(handle, &count, block.data(), &size), NO_ERROR);
        QCOMPARE(count, 3u);
        QCOMPARE(LinuxWNet::WNetEnumResourceA(handle, &count, block.data(), &size), ERROR_NO_MORE_ITEMS);
        QCOMPARE(LinuxWNet::WNetCloseEnum(handle), NO_ERROR);

        // Only the connected resources are enumerated.
        QVERIFY(LinuxWNet::WNetOpenEnumA(2, RESOURCETYPE_ANY, 0, nullptr, &handle) != NO_ERROR);
        QCOMPARE(handle, nullptr);
    }

    // Only a network mount point is ever unmounted; a remote name names no
    // mount here.
    void cancelFindsNothing_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("a local file system") << QByteArray("/");
        QTest::newRow("a remote name") << QByteArray("//fileserver/public");
        QTest::newRow("a path inside a mount") << QByteArray("/mnt/media/films");
    }
    void cancelFindsNothing()
    {
        QFETCH(QByteArray, name);
        QCOMPARE(LinuxWNet::WNetCancelConnection2A(name.constData(), CONNECT_UPDATE_PROFILE, TRUE),
                 ERROR_NOT_CONNECTED);
    }
};

QTEST_GUILESS_MAIN(TestMountTable)
#include "tst_mounttable.moc"
