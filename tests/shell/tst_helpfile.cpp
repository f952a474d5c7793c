#include "core/HelpFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestHelpFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exeReplacement_data()
    {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("help");
        QTest::newRow("tool.exe") << "/opt/app/tool.exe" << "/opt/app/tool.chm";
        QTest::newRow("upper case kept") << "/opt/app/TOOL.EXE" << "/opt/app/TOOL.EXE";
        QTest::newRow("every occurrence") << "/a.exe.d/tool.exe" << "/a.chm.d/tool.chm";
        QTest::newRow("none") << "/usr/bin/quillon" << "/usr/bin/quillon";
    }
    void exeReplacement()
    {
        QFETCH(QString, exe);
        QTEST(HelpFile::FromExecutablePath(exe), "help");
    }

    void collectionLookup()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString bin = root.filePath(QStringLiteral("bin"));
        const QString installed = root.filePath(QStringLiteral("share/quillon"));
        const QString data = root.filePath(QStringLiteral("data/quillon"));
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(installed) && QDir().mkpath(data));
        const QString exe = bin + QStringLiteral("/quillon");
        const QStringList dataDirs{root.filePath(QStringLiteral("data"))};
        auto touch = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly);
        };

        // Nothing found: beside the executable, so that opening it fails.
        QCOMPARE(HelpFile::Locate(exe, dataDirs), bin + QStringLiteral("/quillon.qhc"));

        QVERIFY(touch(data + QStringLiteral("/quillon.qhc")));
        QCOMPARE(HelpFile::Locate(exe, dataDirs), data + QStringLiteral("/quillon.qhc"));

        QVERIFY(touch(installed + QStringLiteral("/quillon.qhc")));
        QCOMPARE(HelpFile::Locate(exe, dataDirs), installed + QStringLiteral("/quillon.qhc"));

        QVERIFY(touch(bin + QStringLiteral("/quillon.qhc")));
        QCOMPARE(HelpFile::Locate(exe, dataDirs), bin + QStringLiteral("/quillon.qhc"));

        QCOMPARE(HelpFile::Locate(bin + QStringLiteral("/tool.exe"), dataDirs), bin + QStringLiteral("/tool.chm"));
    }
};

QTEST_GUILESS_MAIN(TestHelpFile)
#include "tst_helpfile.moc"
