#include "shell/gui/COptionsSheet.h"

#include "pages/PageIds.h"
#include "shell/gui/HelpTopics.h"
#include "util/StringTable.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kTitleId = 138;

} // namespace

COptionsSheet::COptionsSheet(QWidget* parent)
    : QDialog(parent)
    , m_tabs(new QTabWidget(this))
{
    setWindowTitle(LoadString(kTitleId));
    setWindowModality(Qt::WindowModal);
    // Scroll arrows would hide the last tabs at the sheet's first size:
    // the tabs' full width is the sheet's least width instead.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setElideMode(Qt::ElideNone);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &COptionsSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COptionsSheet::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        if (isVisible())
            NoteShown();
    });
}

void COptionsSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    NoteShown();
}

void COptionsSheet::NoteShown()
{
    COptionsSheetPage* page = CurrentPage();
    if (page && !m_shown.contains(page))
        m_shown.append(page);
}

void COptionsSheet::AddPage(int kind, COptionsSheetPage* page)
{
    const auto at = std::upper_bound(m_kinds.begin(), m_kinds.end(), kind);
    const int index = int(at - m_kinds.begin());
    m_kinds.insert(index, kind);
    m_tabs->insertTab(index, page, page->Title());
}

void COptionsSheet::SetOpeningPage(int kind)
{
    m_tabs->setCurrentIndex(std::max<qsizetype>(0, m_kinds.indexOf(kind)));
}

COptionsSheetPage* COptionsSheet::CurrentPage() const
{
    return static_cast<COptionsSheetPage*>(m_tabs->currentWidget());
}

void COptionsSheet::SetHelpCommand(QAction* help)
{
    if (help)
        addAction(help);
}

QString COptionsSheet::HelpTopic() const
{
    const int index = m_tabs->currentIndex();
    return HelpTopics::ForOptionsPage(index >= 0 ? m_kinds.at(index) : kOptionsNormal);
}

void COptionsSheet::accept()
{
    NoteShown();
    for (int i = 0; i < m_tabs->count(); ++i) {
        auto* page = static_cast<COptionsSheetPage*>(m_tabs->widget(i));
        if (m_shown.contains(page) && !page->Validate()) {
            m_tabs->setCurrentIndex(i);
            return;
        }
    }
    for (int i = 0; i < m_tabs->count(); ++i) {
        auto* page = static_cast<COptionsSheetPage*>(m_tabs->widget(i));
        if (m_shown.contains(page))
            page->Apply();
    }
    QDialog::accept();
}
