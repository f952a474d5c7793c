#include "Modals.h"
#include "ToolColumns.h"
#include "core/Profile.h"
#include "tools/ScanPage.h"
#include "tools/ScanProbes.h"
#include "tools/ScanSettings.h"
#include "tools/gui/CPropScan.h"
#include "tools/gui/PortDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

const QString kSection = QString::fromLatin1(ScanSettings::kSection);

// The options page never scans.
class NoProbes : public ScanProbes
{
public:
    void SendEcho(quint64, const ScanAddress&, quint32) override {}
    void AskName(quint64, const ScanAddress&) override {}
    void TryPort(quint64, const ScanAddress&, quint16, int, quint32) override {}
    void Wait(std::chrono::milliseconds, std::vector<Answer>&) override {}
};

PortList::Item Port(quint16 port, quint8 protocol, const char* description, bool scan)
{
    return {{port, protocol, QString::fromLatin1(description)}, scan};
}

// "port | protocol | description", with "[x] " before checked rows.
QStringList TableRows(const QTableWidget& table)
{
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString check = table.item(row, 0)->checkState() == Qt::Checked ? QStringLiteral("[x] ") : QString();
        rows << check + table.item(row, 0)->text() + " | " + table.item(row, 1)->text() + " | "
                    + table.item(row, 2)->text();
    }
    return rows;
}

void Fill(PortDialog& dialog, const QString& port, int protocol, const QString& description)
{
    dialog.PortField()->setText(port);
    dialog.ProtocolBox()->setCurrentIndex(protocol);
    dialog.DescriptionField()->setText(description);
}

void TypeTimeOut(QSpinBox* field, const QString& text)
{
    auto* edit = field->findChild<QLineEdit*>();
    edit->selectAll();
    edit->insert(text);
}

} // namespace

class TestPropScan : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScanPage> m_page;
    std::unique_ptr<CPropScan> m_prop;

    void Show()
    {
        m_prop = std::make_unique<CPropScan>(*m_page);
        m_prop->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_prop.get()));
    }

    void Select(std::initializer_list<int> rows)
    {
        QTableWidget* table = m_prop->PortTable();
        table->clearSelection();
        for (int row : rows)
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

private Q_SLOTS:
    void init()
    {
        QSettings(Profile::kOrganization, Profile::kApplication).clear();
        m_page = std::make_unique<ScanPage>(std::make_unique<NoProbes>());
        UseCatalogueColumns(*m_page);
        ScanSettings& settings = m_page->Settings();
        settings.SetShowHostName(true);
        settings.SetShowAliveHostOnly(true);
        settings.SetTimeOut(1234);
        settings.SetScanPorts(true);
        m_page->Ports().SetItems({Port(21, 0, "FTP", true), Port(53, 1, "DNS", false), Port(8080, 0, "Proxy", true)});
    }

    void cleanup()
    {
        m_prop.reset();
        m_page.reset();
    }

    void showsTheScannerWhenFirstShown()
    {
        m_prop = std::make_unique<CPropScan>(*m_page);
        QCOMPARE(m_prop->Title(), QStringLiteral("Scanner"));
        QCOMPARE(m_prop->PortTable()->rowCount(), 0); // not read before it shows
        Show();
        QVERIFY(m_prop->HostNameBox()->isChecked());
        QVERIFY(m_prop->AliveOnlyBox()->isChecked());
        QVERIFY(m_prop->ScanPortsBox()->isChecked());
        QCOMPARE(m_prop->TimeOutField()->text(), QStringLiteral("1234"));
        QCOMPARE(m_prop->HostNameBox()->text(), QStringLiteral("&Host Name:"));
        QCOMPARE(m_prop->ScanPortsBox()->text(), QStringLiteral("Scan Ports:"));
        QTableWidget* table = m_prop->PortTable();
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Port"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Protocol"));
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Description"));
        QCOMPARE(TableRows(*table), (QStringList{"[x] 21 | TCP | FTP", "53 | UDP | DNS", "[x] 8080 | TCP | Proxy"}));
    }

    // Only pages shown while the sheet was open take part in OK.
    void unshownPageChangesNothing()
    {
        CPropScan prop(*m_page);
        QVERIFY(prop.Validate());
        prop.Apply();
        QCOMPARE(m_page->Ports().Count(), 3);
        QCOMPARE(Profile::GetInt(kSection, QStringLiteral("PortsNumber"), -9), -9);
    }

    void timeOutIsChecked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::newRow("0") << "0" << "";
        QTest::newRow("100000") << "100000" << "";
        QTest::newRow("100001") << "100001" << "Please enter an integer between 0 and 100000.";
        QTest::newRow("empty") << "" << "Please enter a positive integer.";
    }

    void timeOutIsChecked()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Show();
        TypeTimeOut(m_prop->TimeOutField(), typed);
        Modals<PortDialog> modals;
        bool valid = false;
        modals.Run([&] { valid = m_prop->Validate(); }, [](PortDialog&) {});
        QCOMPARE(valid, message.isEmpty());
        QCOMPARE(modals.messages, message.isEmpty() ? QStringList() : QStringList{message});
        if (valid) {
            m_prop->Apply();
            QCOMPARE(m_page->Settings().TimeOut(), typed.toUInt());
        }
    }

    // The arrows keep to the range.
    void arrowsStopAtTheBounds()
    {
        Show();
        QSpinBox* field = m_prop->TimeOutField();
        field->setValue(CPropScan::kHighestTimeOut);
        field->stepUp();
        QCOMPARE(field->value(), CPropScan::kHighestTimeOut);
        field->setValue(0);
        field->stepDown();
        QCOMPARE(field->value(), 0);
    }

    void addAppendsACheckedRow()
    {
        Show();
        Modals<PortDialog> modals;
        QString caption, port, description;
        int protocol = -1;
        modals.Run([&] { m_prop->AddButton()->click(); }, [&](PortDialog& dialog) {
            caption = dialog.windowTitle();
            port = dialog.PortField()->text();
            protocol = dialog.ProtocolBox()->currentIndex();
            description = dialog.DescriptionField()->text();
            Fill(dialog, "5353", 1, "");
            dialog.accept(); // refused: stays open
            dialog.DescriptionField()->setText("mDNS");
            dialog.accept();
        });
        QCOMPARE(caption, QStringLiteral("Add"));
        QCOMPARE(port, QStringLiteral("0"));
        QCOMPARE(protocol, 0);
        QCOMPARE(description, QString());
        QCOMPARE(modals.messages, QStringList{"Description can't empty!"});
        QCOMPARE(TableRows(*m_prop->PortTable()).last(), QStringLiteral("[x] 5353 | UDP | mDNS"));
    }

    void portNumberIsChecked_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message");
        QTest::newRow("65536") << "65536" << "Please enter an integer between 0 and 65535.";
        QTest::newRow("empty") << "" << "Please enter an integer.";
    }

    void portNumberIsChecked()
    {
        QFETCH(QString, port);
        QFETCH(QString, message);
        PortDialog dialog(QString(), PortEntry{}, nullptr);
        dialog.show();
        Fill(dialog, port, 0, "Something");
        Modals<PortDialog> modals;
        modals.Run([&] { dialog.accept(); }, [](PortDialog&) {});
        QCOMPARE(modals.messages, QStringList{message});
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void editReplacesTheCellsAndKeepsTheCheck_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("Edit button") << false;
        QTest::newRow("double click") << true;
    }

    void editReplacesTheCellsAndKeepsTheCheck()
    {
        QFETCH(bool, doubleClick);
        Show();
        QTableWidget* table = m_prop->PortTable();
        Modals<PortDialog> modals;
        QString caption, port, description;
        int protocol = -1;
        const auto edit = [&](PortDialog& dialog) {
            caption = dialog.windowTitle();
            port = dialog.PortField()->text();
            protocol = dialog.ProtocolBox()->currentIndex();
            description = dialog.DescriptionField()->text();
            Fill(dialog, "5353", 0, "mDNS");
            dialog.accept();
        };
        if (doubleClick) {
            const QRect cell = table->visualItemRect(table->item(1, 2));
            // A real double click: the first click's press, then the double click.
            modals.Run([&] {
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            }, edit);
        } else {
            Select({2, 1});
            modals.Run([&] { m_prop->EditButton()->click(); }, edit);
        }
        QCOMPARE(caption, QStringLiteral("Edit"));
        QCOMPARE(port, QStringLiteral("53"));
        QCOMPARE(protocol, 1); // the cell reads "UDP"
        QCOMPARE(description, QStringLiteral("DNS"));
        QCOMPARE(TableRows(*table), (QStringList{"[x] 21 | TCP | FTP", "5353 | TCP | mDNS", "[x] 8080 | TCP | Proxy"}));
    }

    void editWithoutSelectionDoesNothing()
    {
        Show();
        Select({});
        Modals<PortDialog> modals;
        modals.Run([&] { m_prop->EditButton()->click(); }, [](PortDialog& dialog) { dialog.reject(); });
        QVERIFY(!modals.dialogSeen);
    }

    // Remove takes every selected row; OK then stores what is left, and an
    // empty list as "PortsNumber" 0.
    void removeThenOk()
    {
        Show();
        Select({0, 2});
        m_prop->RemoveButton()->click();
        QCOMPARE(TableRows(*m_prop->PortTable()), QStringList{"53 | UDP | DNS"});
        m_prop->PortTable()->item(0, 0)->setCheckState(Qt::Checked);
        m_prop->AliveOnlyBox()->setChecked(false);
        QVERIFY(m_prop->Validate());
        m_prop->Apply();
        QCOMPARE(m_page->Ports().Items(), QList<PortList::Item>{Port(53, 1, "DNS", true)});
        QVERIFY(!m_page->Settings().ShowAliveHostOnly());
        QCOMPARE(Profile::GetInt(kSection, QStringLiteral("PortsNumber"), -9), 1);
        QCOMPARE(Profile::GetInt(kSection, QStringLiteral("ShowAliveHostOnly"), -9), 0);
        QCOMPARE(Profile::GetInt(kSection, QStringLiteral("TimeOut"), -9), 1234);

        Select({0});
        m_prop->RemoveButton()->click();
        m_prop->Apply();
        QCOMPARE(m_page->Ports().Count(), 0);
        QCOMPARE(Profile::GetInt(kSection, QStringLiteral("PortsNumber"), -9), 0);
    }

    void okCutsDescriptionsTo255Characters()
    {
        m_page->Ports().SetItems({{{7, 0, QString(300, u'd')}, true}});
        Show();
        m_prop->Apply();
        QCOMPARE(m_page->Ports().Entry(0)->description, QString(255, u'd'));
    }

    // "Use Default" puts the default list into the scanner at once; Cancel
    // does not take it back, and nothing is stored until an OK.
    void useDefaultThenCancel()
    {
        Show();
        m_prop->DefaultButton()->click();
        QVERIFY(!m_prop->ScanPortsBox()->isChecked());
        QVERIFY(!m_prop->HostNameBox()->isChecked());
        QVERIFY(m_prop->AliveOnlyBox()->isChecked());
        QCOMPARE(m_prop->TimeOutField()->text(), QStringLiteral("500"));
        QCOMPARE(TableRows(*m_prop->PortTable()),
                 (QStringList{"[x] 21 | TCP | FTP", "[x] 23 | TCP | TELNET", "[x] 25 | TCP | SMTP",
                              "[x] 80 | TCP | HTTP", "[x] 110 | TCP | POP3"}));
        m_prop.reset(); // Cancel
        QCOMPARE(m_page->Ports().Items(), PortList::Defaults());
        QVERIFY(m_page->Settings().ScanPorts());
        QCOMPARE(m_page->Settings().TimeOut(), 1234u);
        QCOMPARE(Profile::GetInt(kSection, QStringLiteral("PortsNumber"), -9), -9);
    }
};

QTEST_MAIN(TestPropScan)
#include "tst_propscan.moc"
