#pragma once

#include <QTextBrowser>

class QHelpEngineCore;

// Shows the manual's pages, which live inside the help collection.
class HelpWindowBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    HelpWindowBrowser(QHelpEngineCore& engine, QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    QHelpEngineCore& m_engine;
};
