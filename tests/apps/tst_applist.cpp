#include "apps/gui/AppList.h"
#include "core/Profile.h"
#include "util/ErrorReport.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kSection = QStringLiteral("Settings\\Application");

class RecordingSink : public ErrorSink
{
public:
    void ShowError(QObject*, const QString& text) override { shown.append(text); }
    QStringList shown;
};

void AppendFile(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text));
    file.write(text.toUtf8());
}

struct Stored
{
    QString description, path, parameter;
    int enabled = -1; // -1: not stored
};

void Store(int count, const QList<Stored>& entries)
{
    Profile::WriteInt(kSection, QStringLiteral("AppNumber"), count);
    for (int i = 0; i < entries.size(); ++i) {
        const auto name = [i](int field) { return QStringLiteral("%1").arg(10 * i + field, 2, 10, QLatin1Char('0')); };
        Profile::WriteString(kSection, name(0), entries[i].description);
        Profile::WriteString(kSection, name(1), entries[i].path);
        Profile::WriteString(kSection, name(2), entries[i].parameter);
        if (entries[i].enabled >= 0)
            Profile::WriteInt(kSection, name(3), entries[i].enabled);
    }
}

// "description | path | parameter | enabled" of every entry in use.
QStringList Entries(const AppList& apps)
{
    QStringList rows;
    for (int i = 0; i < apps.GetCount(); ++i)
        rows << QStringList{apps.GetDescription(i), apps.GetPath(i), apps.GetParameter(i),
                            QString::number(apps.IsEnabled(i))}
                    .join(QStringLiteral(" | "));
    return rows;
}

} // namespace

class TestAppList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The settings store keeps the folder it first saw; the XDG folders
        // of the desktop's applications change per test below.
        Profile::GetInt(kSection, QStringLiteral("AppNumber"), 0);
        m_previousSink = SetErrorSink(&m_sink);
    }

    void cleanupTestCase() { SetErrorSink(m_previousSink); }

    void init()
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvane"), QStringLiteral("Quillon"))
            .remove(QStringLiteral("Settings/Application"));
        Profile::Reopen();
        m_sink.shown.clear();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        for (const auto& [variable, folder] : {std::pair{"XDG_CONFIG_HOME", "config"}, {"XDG_CONFIG_DIRS", "etc"},
                                               {"XDG_DATA_HOME", "data"}, {"XDG_DATA_DIRS", "share"}})
            qputenv(variable, QFile::encodeName(m_dir->filePath(QString::fromLatin1(folder))));
    }

    void readShellCommand_data();
    void readShellCommand();
    void associationsAndFallbacks_data();
    void associationsAndFallbacks();
    void neverSavedGivesDefaults();
    void savedZeroIsAnEmptyList();
    void savedListReadsBack();
    void emptyFieldGivesDefaultsAfterAMessage();
    void countAboveTheTableReadsTheTable();
    void countAndIndexRules();

private:
    // `id` becomes the default application for `mimeType`, through the
    // user's mimeapps.list or, with `cache`, the system's mimeinfo.cache.
    void Associate(const QString& mimeType, const QString& id, const QString& exec, bool cache = false)
    {
        AppendFile(m_dir->filePath(QStringLiteral("share/applications/") + id),
                   QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n").arg(id, exec));
        if (cache) {
            AppendFile(m_dir->filePath(QStringLiteral("share/applications/mimeinfo.cache")),
                       QStringLiteral("[MIME Cache]\n%1=%2;\n").arg(mimeType, id));
        } else {
            AppendFile(m_dir->filePath(QStringLiteral("config/mimeapps.list")),
                       QStringLiteral("[Default Applications]\n%1=%2\n").arg(mimeType, id));
        }
    }

    RecordingSink m_sink;
    ErrorSink* m_previousSink = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAppList::readShellCommand_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("parameter");
    QTest::newRow("quoted program, one option") << "\"/opt/my web/web\" --new-window %u" << true
                                                << "/opt/my web/web" << "--new-window %addr%";
    QTest::newRow("what follows the code is dropped") << "web --new-window %U --private" << true << "web"
                                                      << "--new-window %addr%";
    QTest::newRow("no code: appended") << "web -x" << true << "web" << "-x %addr%";
    QTest::newRow("no arguments") << "/usr/bin/web" << true << "/usr/bin/web" << "%addr%";
    QTest::newRow("quoted code loses its closing quote") << "\"/opt/web\" \"%u\"" << true << "/opt/web"
                                                         << "\"%addr%";
    QTest::newRow("launcher codes dropped, %% a percent") << "web %i --zoom=50%% %c %f" << true << "web"
                                                           << "--zoom=50% %addr%";
    QTest::newRow("code inside a shell's command") << "sh -c \"web %u\"" << false << "" << "";
    QTest::newRow("open quote") << "\"/opt/web %u" << false << "" << "";
}

void TestAppList::readShellCommand()
{
    QFETCH(QString, exec);
    QFETCH(bool, read);
    QFETCH(QString, path);
    QFETCH(QString, parameter);
    Associate(QStringLiteral("x-scheme-handler/http"), QStringLiteral("web.desktop"), exec);
    QString gotPath = QStringLiteral("before");
    QString gotParameter = QStringLiteral("before");
    QCOMPARE(AppList::ReadShellCommand(QStringLiteral("x-scheme-handler/http"), gotPath, gotParameter), read);
    QCOMPARE(gotPath, read ? path : QStringLiteral("before"));
    QCOMPARE(gotParameter, read ? parameter : QStringLiteral("before"));
}

void TestAppList::associationsAndFallbacks_data()
{
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("desktop with handlers")
        << true
        << QStringList{"Internet Browser | /usr/lib/web/web | http://%addr%/ | 1",
                       "Ftp | filer | --ftp ftp://%addr%/ | 1",
                       "Telnet | term | -e telnet %addr% | 1",
                       "Explorer | files | --new-window smb://%addr%/ | 1"};
    QTest::newRow("nothing installed")
        << false
        << QStringList{"Internet Browser | xdg-open | http://%addr%/ | 1", "Ftp | xdg-open | ftp://%addr%/ | 1",
                       "Telnet | x-terminal-emulator | -e telnet %addr% | 1",
                       "Explorer | xdg-open | smb://%addr%/ | 1"};
}

void TestAppList::associationsAndFallbacks()
{
    QFETCH(bool, desktop);
    QFETCH(QStringList, entries);
    if (desktop) {
        // The user's choice wins over the system's cache.
        Associate(QStringLiteral("x-scheme-handler/http"), QStringLiteral("other.desktop"), QStringLiteral("other %u"),
                  true);
        Associate(QStringLiteral("x-scheme-handler/http"), QStringLiteral("web.desktop"),
                  QStringLiteral("/usr/lib/web/web %u"));
        Associate(QStringLiteral("x-scheme-handler/ftp"), QStringLiteral("filer.desktop"),
                  QStringLiteral("filer --ftp %U"), true);
        Associate(QStringLiteral("x-scheme-handler/telnet"), QStringLiteral("term.desktop"),
                  QStringLiteral("term -e telnet %u"));
        Associate(QStringLiteral("inode/directory"), QStringLiteral("files.desktop"),
                  QStringLiteral("files --new-window %U"), true);
    }
    AppList apps;
    apps.Load();
    QCOMPARE(Entries(apps), entries);
}

void TestAppList::neverSavedGivesDefaults()
{
    AppList apps;
    apps.Load();
    QCOMPARE(apps.GetCount(), 4);
    QCOMPARE(apps.GetDescription(0), QStringLiteral("Internet Browser"));
    QCOMPARE(apps.GetDescription(3), QStringLiteral("Explorer"));
    QVERIFY(m_sink.shown.isEmpty());
}

void TestAppList::savedZeroIsAnEmptyList()
{
    Store(0, {});
    AppList apps;
    apps.Load();
    QCOMPARE(apps.GetCount(), 0);
    QVERIFY(m_sink.shown.isEmpty());
}

void TestAppList::savedListReadsBack()
{
    // An enabled flag that was never stored reads as enabled.
    Store(1, {{"D", "d", "%addr%", -1}});
    AppList unflagged;
    unflagged.Load();
    QCOMPARE(Entries(unflagged), QStringList{"D | d | %addr% | 1"});

    AppList saved;
    saved.SetCount(3);
    const QStringList rows{"A | /bin/a | -x %addr% | 1", "B | b | %addr% | 0", "C | c | \"%addr%\" %addr% | 1"};
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList f = rows[i].split(QStringLiteral(" | "));
        QVERIFY(saved.SetDescription(i, f[0]) && saved.SetPath(i, f[1]) && saved.SetParameter(i, f[2])
                && saved.SetEnabled(i, f[3].toInt()));
    }
    saved.Save();
    QCOMPARE(Profile::GetInt(kSection, QStringLiteral("AppNumber"), -1), 3);
    QCOMPARE(Profile::GetString(kSection, QStringLiteral("10")), QStringLiteral("B"));
    QCOMPARE(Profile::GetString(kSection, QStringLiteral("21")), QStringLiteral("c"));
    QCOMPARE(Profile::GetInt(kSection, QStringLiteral("13"), -1), 0);

    // A shorter list leaves the stored entries beyond it where they are.
    saved.SetCount(1);
    saved.Save();
    QCOMPARE(Profile::GetString(kSection, QStringLiteral("20")), QStringLiteral("C"));

    Profile::Reopen();
    AppList loaded;
    loaded.Load();
    QCOMPARE(Entries(loaded), rows.mid(0, 1));
    Store(3, {});
    loaded.Load();
    QCOMPARE(Entries(loaded), rows);
    QVERIFY(m_sink.shown.isEmpty());
}

void TestAppList::emptyFieldGivesDefaultsAfterAMessage()
{
    for (int field = 0; field < 3; ++field) {
        Stored broken{"B", "b", "%addr%"};
        (field == 0 ? broken.description : field == 1 ? broken.path : broken.parameter).clear();
        Store(2, {{"A", "a", "%addr%"}, broken});
        m_sink.shown.clear();
        AppList apps;
        apps.Load();
        QCOMPARE(m_sink.shown, QStringList{QStringLiteral("Get Setting Error!")});
        QCOMPARE(apps.GetCount(), 4);
        QCOMPARE(apps.GetDescription(1), QStringLiteral("Ftp"));
        // The faulty values stay stored until the list is saved again.
        QCOMPARE(Profile::GetInt(kSection, QStringLiteral("AppNumber"), -1), 2);
    }
}

void TestAppList::countAboveTheTableReadsTheTable()
{
    QList<Stored> stored;
    for (int i = 0; i < 12; ++i)
        stored.append({QStringLiteral("E%1").arg(i), QStringLiteral("p"), QStringLiteral("%addr%")});
    Store(12, stored);
    AppList apps;
    apps.Load();
    QCOMPARE(apps.GetCount(), AppList::kMaxCount);
    QCOMPARE(apps.GetDescription(9), QStringLiteral("E9"));
    QVERIFY(m_sink.shown.isEmpty());
}

void TestAppList::countAndIndexRules()
{
    AppList apps;
    QVERIFY(apps.SetCount(2));
    QVERIFY(apps.SetDescription(1, QStringLiteral("kept")));
    for (int count : {-1, 11}) {
        QVERIFY(!apps.SetCount(count));
        QCOMPARE(apps.GetCount(), 2);
    }
    for (int index : {-1, 2}) {
        QVERIFY(!apps.SetDescription(index, QStringLiteral("x")));
        QVERIFY(!apps.SetPath(index, QStringLiteral("x")));
        QVERIFY(!apps.SetParameter(index, QStringLiteral("x")));
        QVERIFY(!apps.SetEnabled(index, 1));
        QVERIFY(apps.GetDescription(index).isEmpty());
        QVERIFY(apps.GetPath(index).isEmpty());
        QVERIFY(apps.GetParameter(index).isEmpty());
        QCOMPARE(apps.IsEnabled(index), 0);
    }
    // Entries beyond the count keep their old texts.
    QVERIFY(apps.SetCount(1));
    QVERIFY(apps.GetDescription(1).isEmpty());
    QVERIFY(apps.SetCount(AppList::kMaxCount));
    QCOMPARE(apps.GetDescription(1), QStringLiteral("kept"));
}

QTEST_GUILESS_MAIN(TestAppList)
#include "tst_applist.moc"
