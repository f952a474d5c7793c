#include "shell/gui/HelpWindowBrowser.h"

#include <QHelpEngineCore>

HelpWindowBrowser::HelpWindowBrowser(QHelpEngineCore& engine, QWidget* parent)
    : QTextBrowser(parent)
    , m_engine(engine)
{
}

QVariant HelpWindowBrowser::loadResource(int type, const QUrl& name)
{
    if (name.scheme() == QLatin1String("qthelp"))
        return m_engine.fileData(name);
    return QTextBrowser::loadResource(type, name);
}
