#include "core/GeneralSettings.h"
#include "core/Profile.h"
#include "pages/PageIds.h"
#include "shell/gui/COptionsSheet.h"
#include "shell/gui/CPropNormal.h"
#include "pages/gui/RangeSpinBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

namespace {

const QString kSection = QStringLiteral("Settings\\Normal");

void Type(RangeSpinBox* field, const QString& text)
{
    auto* edit = field->findChild<QLineEdit*>();
    edit->selectAll();
    edit->insert(text);
}

// Closes the next message box as soon as it shows and hands back its text.
QString CloseNextMessageBox(const std::function<void()>& action)
{
    QString text;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    closer.start();
    action();
    return text;
}

} // namespace

class TestPropNormal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(Profile::kOrganization),
                  QString::fromLatin1(Profile::kApplication))
            .clear();
        GeneralSettings::Set(1234, 777);
    }

    void opensWithTheCurrentValues()
    {
        CPropNormal page;
        QCOMPARE(page.Title(), QStringLiteral("Normal"));
        QCOMPARE(page.MaxItemsField()->text(), QStringLiteral("1234"));
        QCOMPARE(page.RefreshPeriodField()->text(), QStringLiteral("777"));
    }

    void fieldsAreChecked_data()
    {
        QTest::addColumn<QString>("maxItems");
        QTest::addColumn<QString>("refresh");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("badField"); // 0 max items, 1 refresh period
        QTest::newRow("lowest") << "500" << "500" << true << -1;
        QTest::newRow("highest") << "50000" << "50000" << true << -1;
        QTest::newRow("max items too small") << "499" << "500" << false << 0;
        QTest::newRow("refresh too large") << "5000" << "50001" << false << 1;
        QTest::newRow("refresh of a stored 100") << "5000" << "100" << false << 1;
        QTest::newRow("empty") << "" << "500" << false << 0;
    }

    void fieldsAreChecked()
    {
        QFETCH(QString, maxItems);
        QFETCH(QString, refresh);
        QFETCH(bool, valid);
        QFETCH(int, badField);
        CPropNormal page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        Type(page.MaxItemsField(), maxItems);
        Type(page.RefreshPeriodField(), refresh);

        bool accepted = false;
        const QString message = CloseNextMessageBox([&] { accepted = page.Validate(); });
        QCOMPARE(accepted, valid);
        if (valid) {
            QVERIFY(message.isEmpty());
            page.Apply();
            QCOMPARE(GeneralSettings::MaxItems(), maxItems.toInt());
            QCOMPARE(GeneralSettings::RefreshPeriod(), refresh.toInt());
            QCOMPARE(Profile::GetInt(kSection, QStringLiteral("MaxItems"), -1), maxItems.toInt());
            QCOMPARE(Profile::GetInt(kSection, QStringLiteral("RefreshPeriod"), -1), refresh.toInt());
        } else {
            QCOMPARE(message, QStringLiteral("Please enter an integer between 500 and 50000."));
            QWidget* bad = badField == 0 ? page.MaxItemsField() : page.RefreshPeriodField();
            QCOMPARE(page.focusWidget(), bad);
            QCOMPARE(GeneralSettings::MaxItems(), 1234);
            QVERIFY(!Profile::GetInt(kSection, QStringLiteral("MaxItems"), 0));
        }
    }

    void defaultsThenCancelChangeNothing()
    {
        COptionsSheet sheet;
        auto* page = new CPropNormal;
        sheet.AddPage(kOptionsNormal, page);
        sheet.show();
        auto* defaults = page->findChild<QPushButton*>();
        QVERIFY(defaults);
        QCOMPARE(defaults->text(), QStringLiteral("Use &Default"));
        QTest::mouseClick(defaults, Qt::LeftButton);
        QCOMPARE(page->MaxItemsField()->text(), QStringLiteral("5000"));
        QCOMPARE(page->RefreshPeriodField()->text(), QStringLiteral("500"));
        sheet.reject();
        QCOMPARE(GeneralSettings::MaxItems(), 1234);
        QCOMPARE(GeneralSettings::RefreshPeriod(), 777);
        QVERIFY(!Profile::GetInt(kSection, QStringLiteral("MaxItems"), 0));
    }

    void arrowsKeepToTheRange()
    {
        CPropNormal page;
        RangeSpinBox* field = page.RefreshPeriodField();
        Type(field, QStringLiteral("100"));
        field->stepBy(1);
        QCOMPARE(field->value(), 500);
        field->setValue(50000);
        field->stepBy(1);
        QCOMPARE(field->value(), 50000);
        field->stepBy(-1);
        QCOMPARE(field->value(), 49999);
    }
};

QTEST_MAIN(TestPropNormal)
#include "tst_propnormal.moc"
