#include "history/gui/CHistoryView.h"

#include "history/HistorySettings.h"
#include "history/HistoryTables.h"
#include "history/RunDiff.h"
#include "util/StringTable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kProgramName = 128;
constexpr int kTitle = 405;
constexpr int kPickTwo = 409;
constexpr int kAllTools = 413;
constexpr int kOpenText = 414;
constexpr int kCompareText = 415;

// The row icons of the page view, so that a run looks as its page did.
QIcon RowIcon(int image)
{
    const QString path = QStringLiteral(":/icons/row/%1.svg").arg(image);
    return image >= 0 && QFile::exists(path) ? QIcon(path) : QIcon();
}

// The table into `tree`, each row under the last one a level up.
void Fill(QTreeWidget* tree, const HistoryTables::Table& table)
{
    tree->clear();
    tree->setColumnCount(int(table.headers.size()));
    tree->setHeaderLabels(table.headers);
    QList<QTreeWidgetItem*> parents;
    for (qsizetype i = 0; i < table.rows.size(); ++i) {
        const RowCells& cells = table.rows[i];
        const int indent = qMax(0, table.indents[i]);
        parents.resize(qMin<qsizetype>(indent, parents.size()));
        auto* item = parents.isEmpty() || indent == 0 ? new QTreeWidgetItem(tree)
                                                      : new QTreeWidgetItem(parents.constLast());
        for (int col = 0; col < cells.ColumnCount(); ++col)
            item->setText(col, cells.Text(col));
        item->setIcon(0, RowIcon(cells.Image()));
        parents.append(item);
    }
    tree->expandAll();
    for (int col = 0; col < tree->columnCount(); ++col)
        tree->resizeColumnToContents(col);
}

} // namespace

CHistoryView::CHistoryView(RunStore& store, int tool, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_tools(new QComboBox)
    , m_runs(new QTreeWidget)
    , m_caption(new QLabel)
    , m_details(new QTreeWidget)
    , m_open(new QPushButton(LoadString(kOpenText)))
    , m_compare(new QPushButton(LoadString(kCompareText)))
{
    setWindowTitle(LoadString(kTitle) + QStringLiteral(" - ") + LoadString(kProgramName));
    m_tools->addItem(LoadString(kAllTools), 0);
    for (int id : RunTools::kAll)
        m_tools->addItem(RunTools::Name(id), id);
    m_tools->setCurrentIndex(qMax(0, m_tools->findData(tool)));
    m_runs->setRootIsDecorated(false);
    m_runs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_runs->setAllColumnsShowFocus(true);
    m_details->setAllColumnsShowFocus(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->addButton(m_open, QDialogButtonBox::ActionRole);
    buttons->addButton(m_compare, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_open, &QPushButton::clicked, this, &CHistoryView::OpenSelected);
    connect(m_compare, &QPushButton::clicked, this, &CHistoryView::CompareSelected);
    connect(m_runs, &QTreeWidget::itemDoubleClicked, this, &CHistoryView::OpenSelected);
    connect(m_runs, &QTreeWidget::itemSelectionChanged, this, &CHistoryView::UpdateButtons);
    connect(m_tools, &QComboBox::currentIndexChanged, this, &CHistoryView::Refill);

    auto* lower = new QWidget;
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(m_caption);
    lowerLayout->addWidget(m_details);
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(m_runs);
    split->addWidget(lower);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tools, 0, Qt::AlignLeft);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);
    resize(900, 600);
    Refill();
}

void CHistoryView::Refill()
{
    Fill(m_runs, HistoryTables::Runs(m_store.List(m_tools->currentData().toInt())));
    UpdateButtons();
}

QList<qint64> CHistoryView::SelectedIds() const
{
    QList<qint64> ids;
    for (const QTreeWidgetItem* item : m_runs->selectedItems())
        ids << item->text(0).toLongLong();
    std::sort(ids.begin(), ids.end());
    return ids;
}

void CHistoryView::UpdateButtons()
{
    const qsizetype selected = m_runs->selectedItems().size();
    m_open->setEnabled(selected == 1);
    m_compare->setEnabled(selected == 2);
}

void CHistoryView::OpenSelected()
{
    const QList<qint64> ids = SelectedIds();
    const std::optional<RunRecord> run = ids.size() == 1 ? m_store.Load(ids.constFirst()) : std::nullopt;
    if (!run)
        return;
    const HistoryTables::Table table = HistoryTables::Rows(*run);
    m_caption->setText(table.caption + QStringLiteral(" - ") + HistoryTables::TimeText(run->started));
    Fill(m_details, table);
}

void CHistoryView::CompareSelected()
{
    const QList<qint64> ids = SelectedIds();
    // Older first, whatever order they were picked in.
    const std::optional<RunRecord> before = ids.size() == 2 ? m_store.Load(ids[0]) : std::nullopt;
    const std::optional<RunRecord> after = ids.size() == 2 ? m_store.Load(ids[1]) : std::nullopt;
    if (!before || !after || before->tool != after->tool || before->target != after->target) {
        QMessageBox::information(this, LoadString(kProgramName), LoadString(kPickTwo));
        return;
    }
    const HistorySettings settings = HistorySettings::Load();
    const HistoryTables::Table table = HistoryTables::Changes(
        *before, *after, RunDiff::Compare(*before, *after, {settings.rttThreshold, settings.lossThreshold}));
    m_caption->setText(table.caption);
    Fill(m_details, table);
}
