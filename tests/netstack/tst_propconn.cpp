#include "FakeIpTables.h"
#include "ListedPage.h"
#include "PageRows.h"
#include "pages/support/TestList.h"

#include "netstack/ConnectionSettings.h"
#include "netstack/IpHelper.h"
#include "netstack/TcpConnectionsPage.h"
#include "netstack/UdpListenersPage.h"
#include "netstack/gui/CPropConn.h"
#include "core/GeneralSettings.h"
#include "core/Profile.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

class TestPropConn : public QObject
{
    Q_OBJECT

    std::unique_ptr<PlatformModules> m_modules;
    std::unique_ptr<IpHelper> m_fake;

    static QList<bool> Boxes(const CPropConn& prop)
    {
        return {prop.HostNameBox()->isChecked(), prop.PortNameBox()->isChecked(),
                prop.ExcludeListenBox()->isChecked(), prop.ExcludeLocalBox()->isChecked(), prop.ProcessBox()->isChecked()};
    }

    static QList<bool> Values(const ConnectionSettings& settings)
    {
        return {settings.ShowHostName(), settings.ShowPortName(), settings.ExcludeListenPorts(),
                settings.ExcludeLocalIP(), settings.ShowProcess()};
    }

    static QList<int> Stored()
    {
        const QString section = QString::fromLatin1(ConnectionSettings::kSection);
        QList<int> values;
        for (const char* name : {"ShowHostName", "ShowPortName", "ExcludeListenPorts", "ExcludeLocalIP", "ShowProcess"})
            values << Profile::GetInt(section, QString::fromLatin1(name), -1);
        return values;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_modules = FakeIpTables::Modules();
        m_fake = std::make_unique<IpHelper>(*m_modules, IpHelper::SystemWinsock());
        GeneralSettings::Set(GeneralSettings::kDefaultMaxItems, 20);
    }

    void texts()
    {
        auto settings = std::make_shared<ConnectionSettings>();
        auto pageOwner = ListedPage<TcpConnectionsPage>(*m_fake, settings);
        TcpConnectionsPage& page = *pageOwner;
        CPropConn prop(page);
        QCOMPARE(prop.Title(), "Connection");
        QCOMPARE(prop.HostNameBox()->text(), "&Host Name");
        QCOMPARE(prop.PortNameBox()->text(), "&Port Name");
        QCOMPARE(prop.ExcludeListenBox()->text(), "Exclude &Listen Ports");
        QCOMPARE(prop.ExcludeLocalBox()->text(), "Exclude &IP Address\nFrom 0.0.0.0 to 127.0.0.1");
        QCOMPARE(prop.ProcessBox()->text(), "Show &owning process");
        QVERIFY(prop.ProcessBox()->isChecked()); // on unless turned off
        QVERIFY(prop.Validate());
    }

    void defaultsThenCancelChangeNothing()
    {
        auto settings = std::make_shared<ConnectionSettings>();
        settings->SetShowHostName(true);
        settings->SetExcludeListenPorts(true);
        settings->SetExcludeLocalIP(true);
        settings->SetShowProcess(false);
        settings->Save();
        const QList<int> stored = Stored();
        auto pageOwner = ListedPage<TcpConnectionsPage>(*m_fake, settings);
        TcpConnectionsPage& page = *pageOwner;
        {
            CPropConn prop(page);
            QCOMPARE(Boxes(prop), QList<bool>({true, false, true, true, false}));
            auto* defaults = prop.findChild<QPushButton*>();
            QVERIFY(defaults);
            QCOMPARE(defaults->text(), "Use &Default");
            QTest::mouseClick(defaults, Qt::LeftButton);
            QCOMPARE(Boxes(prop), QList<bool>({false, false, false, false, true}));
            // Cancel: the sheet closes without Apply.
        }
        QCOMPARE(Values(*settings), QList<bool>({true, false, true, true, false}));
        QCOMPARE(Stored(), stored);
    }

    void okChangesTheUdpPageAtItsNextPass()
    {
        FakeIpTables::Clear();
        {
            std::lock_guard guard(FakeIpTables::lock);
            FakeIpTables::udp = {{Ipv4("0.0.0.0"), Port(53)}};
        }
        auto settings = std::make_shared<ConnectionSettings>();
        settings->SetShowProcess(false);
        auto tcpOwner = ListedPage<TcpConnectionsPage>(*m_fake, settings);
        TcpConnectionsPage& tcp = *tcpOwner;
        auto udpOwner = ListedPage<UdpListenersPage>(*m_fake, settings);
        UdpListenersPage& udp = *udpOwner;
        TestList list;
        udp.Attach(&list);
        QTRY_COMPARE(DisplayRows(udp), QStringList{"0.0.0.0 | 53"});

        CPropConn prop(tcp);
        prop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&prop));
        // On the box itself: the row is wider than the box and its text.
        QTest::mouseClick(prop.PortNameBox(), Qt::LeftButton, {}, QPoint(6, prop.PortNameBox()->height() / 2));
        QVERIFY(prop.PortNameBox()->isChecked());
        QTest::qWait(60); // passes go on: nothing changes before OK
        QCOMPARE(DisplayRows(udp), QStringList{"0.0.0.0 | 53"});

        QVERIFY(prop.Validate());
        prop.Apply();
        QCOMPARE(Values(*settings), QList<bool>({false, true, false, false, false}));
        QCOMPARE(Stored(), QList<int>({0, 1, 0, 0, 0}));
        QTRY_COMPARE(DisplayRows(udp), QStringList{"0.0.0.0 | domain"});
        udp.Detach();
    }
};

QTEST_MAIN(TestPropConn)
#include "tst_propconn.moc"
