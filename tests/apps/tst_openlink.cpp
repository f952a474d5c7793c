#include "apps/gui/DesktopEntries.h"
#include "apps/gui/DesktopOpener.h"
#include "apps/gui/OpenLink.h"

#include "RecordingOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Only the desktop's opener is stood in for: it would start a real browser.
class RefusingOpener : public DesktopOpener
{
public:
    bool OpenUrl(const QString&) override { return false; }
};

} // namespace

class TestOpenLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_dir->filePath(QStringLiteral("etc"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("data"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dir->filePath(QStringLiteral("share"))));
    }

    // Each code stands for one whole argument, and the target never becomes
    // part of a command text: a line that would put it there is refused.
    void commandForTarget_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("argv");
        const QString t = QStringLiteral("mailto:a@b.example?subject=Quillon 2.02");
        QTest::newRow("code in place") << "web --new-window %u --private" << QStringList{"web", "--new-window", t, "--private"};
        QTest::newRow("code within an argument") << "web --url=%u" << QStringList{"web", "--url=" + t};
        QTest::newRow("quoted code") << "\"/opt/my web/web\" \"%U\"" << QStringList{"/opt/my web/web", t};
        QTest::newRow("no code: appended") << "web -x" << QStringList{"web", "-x", t};
        QTest::newRow("other codes dropped, %% kept") << "web %i --p=50%% %c %k %F" << QStringList{"web", "--p=50%", t};
        QTest::newRow("%%u is no code") << "web %%u" << QStringList{"web", "%u", t};
        QTest::newRow("quoted %%") << "web \"50%%\" %f" << QStringList{"web", "50%", t};
        QTest::newRow("escapes in quotes") << "web \"a\\\"b \\$HOME \\`x\\` c\\\\d \\n\" %u"
                                           << QStringList{"web", "a\"b $HOME `x` c\\d \\n", t};
        QTest::newRow("backslash outside quotes") << "web a\\b %u" << QStringList{"web", "a\\b", t};
        QTest::newRow("empty quoted argument") << "web \"\" %u" << QStringList{"web", "", t};
        QTest::newRow("shell quotes are plain text") << "web 'a b' %u" << QStringList{"web", "'a", "b'", t};
        QTest::newRow("code in a shell's command") << "sh -c \"browser %u\"" << QStringList{};
        QTest::newRow("code in a quoted argument") << "web \"--url=%u\"" << QStringList{};
        QTest::newRow("list code within an argument") << "web --urls=%U" << QStringList{};
        QTest::newRow("two codes") << "web %u %f" << QStringList{};
        QTest::newRow("unknown code") << "web %z %u" << QStringList{};
        QTest::newRow("percent at the end") << "web 50%" << QStringList{};
        QTest::newRow("open quote") << "web \"%u" << QStringList{};
        QTest::newRow("quote inside an argument") << "web --name=\"a b\" %u" << QStringList{};
        QTest::newRow("nothing but a code") << "%u" << QStringList{};
        QTest::newRow("code as the program") << "%u --x" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void commandForTarget()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, argv);
        QCOMPARE(DesktopEntries::CommandForTarget(exec, QStringLiteral("mailto:a@b.example?subject=Quillon 2.02")), argv);
    }

    // The user's own choice wins over the system's cache, and a default whose
    // .desktop file is gone is passed over.
    void defaultWebCommandFromDesktopConfiguration()
    {
        WriteFile(m_dir->filePath(QStringLiteral("share/applications/mimeinfo.cache")),
                  "[MIME Cache]\ntext/html=sys.desktop;\n");
        WriteFile(m_dir->filePath(QStringLiteral("share/applications/sys.desktop")),
                  "[Desktop Entry]\nExec=sysweb %U\n");
        QCOMPARE(DesktopEntries::DefaultExecLine(QStringLiteral("text/html")), QStringLiteral("sysweb %U"));

        WriteFile(m_dir->filePath(QStringLiteral("config/mimeapps.list")),
                  "[Added Associations]\ntext/html=other.desktop;\n"
                  "[Default Applications]\ntext/html=gone.desktop;vendor-mine.desktop;\n");
        WriteFile(m_dir->filePath(QStringLiteral("data/applications/vendor/mine.desktop")),
                  "[Desktop Entry]\nName=Mine\nExec[de]=falsch\nExec=mine\\s--tab %u\n");
        QCOMPARE(DesktopEntries::DefaultExecLine(QStringLiteral("text/html")), QStringLiteral("mine --tab %u"));
        QCOMPARE(DesktopEntries::DefaultExecLine(QStringLiteral("image/png")), QString());
    }

    void desktopOpenerFirst()
    {
        RecordingOpener opener;
        opener.webCommand = QStringLiteral("web %u");
        QCOMPARE(OpenLink(QStringLiteral("https://quillon.example/"), opener), kOpenLinkOk);
        QCOMPARE(opener.opened, QStringList{QStringLiteral("https://quillon.example/")});
        QVERIFY(opener.started.isEmpty());
    }

    void failures()
    {
        RecordingOpener opener;
        opener.accept = false;
        QCOMPARE(OpenLink(QStringLiteral("mailto:x@quillon.example"), opener), kOpenLinkNoAssociation);
        QVERIFY(opener.started.isEmpty());

        // An unstartable web program is "file not found".
        RefusingOpener refusing;
        WriteFile(m_dir->filePath(QStringLiteral("config/mimeapps.list")),
                  "[Default Applications]\ntext/html=broken.desktop\n");
        WriteFile(m_dir->filePath(QStringLiteral("data/applications/broken.desktop")),
                  "[Desktop Entry]\nExec=/nonexistent/web %u\n");
        QCOMPARE(OpenLink(QStringLiteral("mailto:x@quillon.example"), refusing), kOpenLinkFileNotFound);
    }

    // A mailto: form the desktop cannot open goes to the web-page program,
    // started for real with the target as one argument (no shell involved).
    void fallbackStartsWebProgramWithTarget()
    {
        const QString out = m_dir->filePath(QStringLiteral("args.txt"));
        const QString script = m_dir->filePath(QStringLiteral("web.sh"));
        WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\" && mv \"$0.tmp\" \"" + QFile::encodeName(out) + "\"\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        WriteFile(m_dir->filePath(QStringLiteral("config/mimeapps.list")),
                  "[Default Applications]\ntext/html=web.desktop\n");
        WriteFile(m_dir->filePath(QStringLiteral("data/applications/web.desktop")),
                  "[Desktop Entry]\nExec=\"" + QFile::encodeName(script) + "\" --new %u\n");

        RefusingOpener opener;
        const QString target = QStringLiteral("mailto:author@quillon.example?subject=Quillon 2.02;$(touch x)");
        QCOMPARE(OpenLink(target, opener), kOpenLinkOk);
        QTRY_VERIFY(QFile::exists(out));
        QFile args(out);
        QVERIFY(args.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(args.readAll()), QStringLiteral("--new\n") + target + u'\n');
    }

    void errorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "The operating system is out\nof memory or resources.";
        QTest::newRow("26") << 26 << "A sharing violation occurred. ";
        QTest::newRow("31") << 31 << "There is no application associated\nwith the given filename extension.";
        QTest::newRow("other") << 7 << "Unknown Error (7) occurred.";
    }

    void errorTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(OpenLinkErrorText(code), text);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestOpenLink)
#include "tst_openlink.moc"
