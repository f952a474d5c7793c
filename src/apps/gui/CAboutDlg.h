#pragma once

#include <QDialog>

class CHyperLink;
class QLabel;

// "About Quillon": version, description and copyright from the build's
// version record, and the maker's links.
class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    // The version record compiled into the program.
    static constexpr char kVersionResource[] = ":/version/info.json";

    explicit CAboutDlg(QWidget* parent = nullptr, const QString& versionResource = QString::fromLatin1(kVersionResource));

    QString VersionText() const;
    QString DescriptionText() const;
    QString CopyrightText() const;
    CHyperLink* WebLink() const { return m_web; }
    CHyperLink* SupportLink() const { return m_support; }
    CHyperLink* SalesLink() const { return m_sales; }

private:
    void ReadVersionRecord(const QString& path);

    QLabel* m_description;
    QLabel* m_version;
    QLabel* m_copyright;
    CHyperLink* m_web;
    CHyperLink* m_support;
    CHyperLink* m_sales;
};
