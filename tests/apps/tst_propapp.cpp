#include "apps/gui/AppEditDialog.h"
#include "apps/gui/AppList.h"
#include "apps/gui/CPropApp.h"
#include "core/Profile.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

const QString kSection = QStringLiteral("Settings\\Application");

// "[x] description | path | parameter" per row, "[ ]" when unchecked.
QStringList Rows(const QTableWidget& list)
{
    QStringList rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        const bool checked = list.item(row, 0)->checkState() == Qt::Checked;
        rows << (checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + list.item(row, 0)->text() + " | "
                    + list.item(row, 1)->text() + " | " + list.item(row, 2)->text();
    }
    return rows;
}

QStringList Rows(const AppList& apps)
{
    QStringList rows;
    for (int i = 0; i < apps.GetCount(); ++i)
        rows << (apps.IsEnabled(i) ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + apps.GetDescription(i)
                    + " | " + apps.GetPath(i) + " | " + apps.GetParameter(i);
    return rows;
}

// Runs `action`; a message box that shows meanwhile is closed and its text
// kept, and the first modal dialog of type T is handed to `handle`.
template <typename T>
QStringList WithModals(const std::function<void()>& action, const std::function<void(T&)>& handle = {})
{
    QStringList messages;
    bool handled = false;
    // Two timers: a timer does not fire again while its own slot runs, and
    // a dialog's handler may open message boxes.
    QTimer boxes, dialogs;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            messages << box->text();
            box->accept();
        }
    });
    QObject::connect(&dialogs, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog && !handled) {
            handled = true;
            handle(*dialog);
        }
    });
    boxes.start(10);
    dialogs.start(10);
    action();
    return messages;
}

} // namespace

class TestPropApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvane"), QStringLiteral("Quillon"))
            .remove(QStringLiteral("Settings/Application"));
        Profile::Reopen();
        m_apps = AppList();
        m_apps.SetCount(2);
        for (int i = 0; i < 2; ++i) {
            m_apps.SetDescription(i, i == 0 ? QStringLiteral("Shell") : QStringLiteral("Gone"));
            m_apps.SetPath(i, i == 0 ? QStringLiteral("sh") : QStringLiteral("/nonexistent/quillon/gone"));
            m_apps.SetParameter(i, QStringLiteral("-c %addr%"));
            m_apps.SetEnabled(i, i == 0 ? 1 : 0);
        }
    }

    void showsTheListAndMarksMissingPrograms();
    void addEditRemoveThenOk();
    void eleventhAddIsRefused();
    void cancelledDialogsChangeNothing();
    void useDefaultActsAtOnceButSavesNothing();
    void fileChooserPutsTheChoiceInThePath();
    void labelsTakeTheFocusToTheirFields_data();
    void labelsTakeTheFocusToTheirFields();

private:
    AppList m_apps;
};

void TestPropApp::showsTheListAndMarksMissingPrograms()
{
    CPropApp page(m_apps);
    QCOMPARE(page.Title(), QStringLiteral("Application"));
    QTableWidget* list = page.List();
    QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("Description"));
    QCOMPARE(list->horizontalHeaderItem(1)->text(), QStringLiteral("Path & Name"));
    QCOMPARE(list->horizontalHeaderItem(2)->text(), QStringLiteral("Parameter"));
    QCOMPARE(Rows(*list), (QStringList{"[x] Shell | sh | -c %addr%", "[ ] Gone | /nonexistent/quillon/gone | -c %addr%"}));
    QVERIFY(list->item(0, 1)->toolTip().isEmpty());
    QVERIFY(!list->item(1, 1)->toolTip().isEmpty());
    QVERIFY(!list->item(1, 1)->icon().isNull());
}

void TestPropApp::addEditRemoveThenOk()
{
    CPropApp page(m_apps);
    QTableWidget* list = page.List();
    const QStringList none = WithModals<AppEditDialog>([&] { page.AddButton()->click(); }, [](AppEditDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add"));
        QCOMPARE(dialog.Description(), QString());
        QCOMPARE(dialog.Path(), QString());
        QCOMPARE(dialog.Parameter(), QStringLiteral("%addr%"));
        dialog.DescriptionField()->setText(QStringLiteral("Web"));
        dialog.PathField()->setText(QStringLiteral("/nonexistent/web"));
        dialog.accept();
    });
    QVERIFY(none.isEmpty());
    QCOMPARE(Rows(*list).last(), QStringLiteral("[x] Web | /nonexistent/web | %addr%"));
    QVERIFY(!list->item(2, 1)->toolTip().isEmpty());

    list->selectRow(2);
    WithModals<AppEditDialog>([&] { page.EditButton()->click(); }, [](AppEditDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit"));
        QCOMPARE(dialog.Path(), QStringLiteral("/nonexistent/web"));
        dialog.PathField()->setText(QStringLiteral("sh"));
        dialog.ParameterField()->setText(QStringLiteral("-x %addr%"));
        dialog.accept();
    });
    QCOMPARE(Rows(*list).last(), QStringLiteral("[x] Web | sh | -x %addr%"));
    QVERIFY(list->item(2, 1)->toolTip().isEmpty());

    list->selectRow(0);
    page.RemoveButton()->click();
    list->item(0, 0)->setCheckState(Qt::Checked);
    QCOMPARE(Rows(m_apps).size(), 2); // nothing reaches the list before OK

    page.Apply();
    const QStringList expected{"[x] Gone | /nonexistent/quillon/gone | -c %addr%", "[x] Web | sh | -x %addr%"};
    QCOMPARE(Rows(m_apps), expected);
    Profile::Reopen();
    AppList stored;
    stored.Load();
    QCOMPARE(Rows(stored), expected);
}

void TestPropApp::eleventhAddIsRefused()
{
    CPropApp page(m_apps);
    for (int i = 2; i < AppList::kMaxCount; ++i) {
        WithModals<AppEditDialog>([&] { page.AddButton()->click(); }, [i](AppEditDialog& dialog) {
            dialog.DescriptionField()->setText(QString::number(i));
            dialog.accept();
        });
    }
    QCOMPARE(page.List()->rowCount(), AppList::kMaxCount);
    bool dialogOpened = false;
    const QStringList messages = WithModals<AppEditDialog>([&] { page.AddButton()->click(); },
                                                           [&](AppEditDialog& dialog) {
                                                               dialogOpened = true;
                                                               dialog.reject();
                                                           });
    QCOMPARE(messages, QStringList{"The number of executable applications can't exceed 10!"});
    QVERIFY(!dialogOpened);
    QCOMPARE(page.List()->rowCount(), AppList::kMaxCount);
}

void TestPropApp::cancelledDialogsChangeNothing()
{
    const QStringList before = Rows(m_apps);
    {
        CPropApp page(m_apps);
        const auto cancel = [](AppEditDialog& dialog) {
            dialog.DescriptionField()->setText(QStringLiteral("changed"));
            dialog.reject();
        };
        WithModals<AppEditDialog>([&] { page.AddButton()->click(); }, cancel);
        page.List()->selectRow(0);
        WithModals<AppEditDialog>([&] { page.EditButton()->click(); }, cancel);
        QCOMPARE(Rows(*page.List()), before);
        page.RemoveButton()->click();
        // The sheet's Cancel: the page goes without Apply.
    }
    QCOMPARE(Rows(m_apps), before);
    QCOMPARE(Profile::GetInt(kSection, QStringLiteral("AppNumber"), -1), -1);
}

void TestPropApp::useDefaultActsAtOnceButSavesNothing()
{
    m_apps.Save();
    {
        CPropApp page(m_apps);
        page.DefaultButton()->click();
        QCOMPARE(page.List()->rowCount(), 4);
        QCOMPARE(m_apps.GetCount(), 4);
        QCOMPARE(m_apps.GetDescription(0), QStringLiteral("Internet Browser"));
        QCOMPARE(Rows(*page.List()), Rows(m_apps));
    }
    // Cancelled afterwards: the next start reads the saved list again.
    Profile::Reopen();
    AppList next;
    next.Load();
    QCOMPARE(next.GetCount(), 2);
    QCOMPARE(next.GetDescription(1), QStringLiteral("Gone"));
}

void TestPropApp::fileChooserPutsTheChoiceInThePath()
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("prog"));
    for (const QString& name : {program, dir.filePath(QStringLiteral("notes.txt"))}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    AppEditDialog dialog(QString(), QStringLiteral("d"), dir.filePath(QStringLiteral("old")), QStringLiteral("%addr%"));
    QCOMPARE(dialog.PathField()->maxLength(), 255);
    QStringList filters, runnable, all;
    QString title, directory;
    const QStringList messages = WithModals<QFileDialog>([&] { dialog.ChooseButton()->click(); }, [&](QFileDialog& chooser) {
        title = chooser.windowTitle();
        filters = chooser.nameFilters();
        directory = chooser.directory().absolutePath();
        const auto* view = chooser.findChild<QListView*>(QStringLiteral("listView"));
        const auto shown = [view] {
            QStringList names;
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                names << view->model()->index(row, 0, view->rootIndex()).data().toString();
            return names;
        };
        (void)QTest::qWaitFor([&] { return !shown().isEmpty(); });
        runnable = shown();
        auto* filterBox = chooser.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QTest::keyClick(filterBox, Qt::Key_Down); // as the user picks "All"
        (void)QTest::qWaitFor([&] { return shown().size() > 1; });
        all = shown();
        chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("prog"));
        static_cast<QDialog&>(chooser).accept(); // the chooser's own accept checks the file
        if (chooser.isVisible())
            chooser.reject();
    });
    QCOMPARE(messages.join(u'|'), QString());
    QCOMPARE(title, QStringLiteral("Select an executable application"));
    // The dialog shows the first filter's doubled blank as one.
    QCOMPARE(filters, (QStringList{"Executable Application (*)", "All (*)"}));
    QCOMPARE(directory, QDir(dir.path()).absolutePath());
    QCOMPARE(runnable, QStringList{"prog"});
    QCOMPARE(all, (QStringList{"notes.txt", "prog"}));
    QCOMPARE(dialog.Path(), program);
}

void TestPropApp::labelsTakeTheFocusToTheirFields_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("field"); // 0 description, 1 path, 2 parameter
    QTest::newRow("description") << "&Description:" << int(Qt::Key_D) << 0;
    QTest::newRow("path, one ampersand shown") << "&Path && Name:" << int(Qt::Key_P) << 1;
    QTest::newRow("parameter") << "P&rarameter:" << int(Qt::Key_R) << 2;
}

void TestPropApp::labelsTakeTheFocusToTheirFields()
{
    QFETCH(QString, label);
    QFETCH(int, key);
    QFETCH(int, field);
    AppEditDialog dialog{QString(), QString(), QString(), QString()};
    const QLineEdit* fields[] = {dialog.DescriptionField(), dialog.PathField(), dialog.ParameterField()};
    const QLabel* shown = nullptr;
    for (const QLabel* candidate : dialog.findChildren<QLabel*>())
        shown = candidate->text() == label ? candidate : shown;
    QVERIFY(shown);
    // With a buddy the label reads its ampersands as a mnemonic and "&&" as one.
    QCOMPARE(shown->buddy(), fields[field]);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key(key), Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), fields[field]);
}

QTEST_MAIN(TestPropApp)
#include "tst_propapp.moc"
