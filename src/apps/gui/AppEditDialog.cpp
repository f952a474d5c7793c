#include "apps/gui/AppEditDialog.h"

#include "util/StringTable.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kDialog = 139;
constexpr int kDescriptionLabel = 1038;
constexpr int kParameterLabel = 1039;
constexpr int kPathLabel = 1045;

const QString kChooserTitle = QStringLiteral("Select an executable application");
const QString kRunnableFilter = QStringLiteral("Executable  Application (*)");
const QString kAllFilter = QStringLiteral("All (*)");

// Leaves out the files the user may not run while the first filter is
// chosen; folders always stay, to walk through.
class RunnableFiles : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SetRunnableOnly(bool only)
    {
        m_runnableOnly = only;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (!m_runnableOnly)
            return true;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || info.isExecutable();
    }

private:
    bool m_runnableOnly = true;
};

QLineEdit* LimitedField(const QString& text, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setMaxLength(AppEditDialog::kMaxLength);
    field->setText(text);
    return field;
}

} // namespace

AppEditDialog::AppEditDialog(const QString& caption, const QString& description, const QString& path,
                             const QString& parameter, QWidget* parent)
    : QDialog(parent)
    , m_description(LimitedField(description, this))
    , m_path(LimitedField(path, this))
    , m_parameter(LimitedField(parameter, this))
    , m_choose(new QToolButton(this))
    , m_chosenPath(path)
{
    if (!caption.isEmpty())
        setWindowTitle(caption);
    m_choose->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_choose->setToolTip(kChooserTitle);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_choose);

    auto* form = new QFormLayout;
    form->addRow(LoadDialogText(kDialog, kDescriptionLabel), m_description);
    // A row of a layout gets no buddy of its own: without one the label
    // would show its ampersands as they are written.
    auto* pathLabel = new QLabel(LoadDialogText(kDialog, kPathLabel), this);
    pathLabel->setBuddy(m_path);
    form->addRow(pathLabel, pathRow);
    form->addRow(LoadDialogText(kDialog, kParameterLabel), m_parameter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &AppEditDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AppEditDialog::reject);
    connect(m_choose, &QToolButton::clicked, this, &AppEditDialog::ChooseProgram);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(420, sizeHint().height());
}

QString AppEditDialog::Description() const
{
    return m_description->text();
}

QString AppEditDialog::Path() const
{
    return m_path->text();
}

QString AppEditDialog::Parameter() const
{
    return m_parameter->text();
}

void AppEditDialog::ChooseProgram()
{
    QFileDialog chooser(this, kChooserTitle);
    // The filter by permission needs the dialog's own file view.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    auto* runnable = new RunnableFiles(&chooser);
    chooser.setProxyModel(runnable);
    chooser.setNameFilters({kRunnableFilter, kAllFilter});
    // The dialog tidies the filter texts: tell them apart by place.
    const QString runnableFilter = chooser.nameFilters().constFirst();
    chooser.selectNameFilter(runnableFilter);
    connect(&chooser, &QFileDialog::filterSelected, runnable,
            [runnable, runnableFilter](const QString& filter) { runnable->SetRunnableOnly(filter == runnableFilter); });
    // A bare program name starts the chooser where PATH finds it.
    const QString start = m_chosenPath.contains(u'/') ? m_chosenPath : QStandardPaths::findExecutable(m_chosenPath);
    if (!start.isEmpty()) {
        const QFileInfo current(start);
        if (current.absoluteDir().exists())
            chooser.setDirectory(current.absoluteDir());
        chooser.selectFile(current.fileName());
    }
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    m_chosenPath = chooser.selectedFiles().constFirst();
    m_path->setText(m_chosenPath);
}
