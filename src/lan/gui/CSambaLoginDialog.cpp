#include "lan/gui/CSambaLoginDialog.h"

#include "core/BlockingUiCall.h"
#include "util/StringTable.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QVBoxLayout>

namespace {

constexpr int kCaptionId = 181;
constexpr int kExplanationId = 182;
constexpr int kUserLabelId = 183;
constexpr int kPasswordLabelId = 184;

QWidget* MainWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(window) && window->isVisible())
            return window;
    }
    return QApplication::activeWindow();
}

} // namespace

CSambaLoginDialog::CSambaLoginDialog(const QString& suggestedUser, QWidget* parent)
    : QDialog(parent), m_user(new QLineEdit(suggestedUser, this)), m_password(new QLineEdit(this))
{
    setWindowTitle(LoadString(kCaptionId));
    m_password->setEchoMode(QLineEdit::Password);
    auto* explanation = new QLabel(LoadString(kExplanationId), this);
    explanation->setWordWrap(true);
    auto* fields = new QFormLayout;
    fields->addRow(LoadString(kUserLabelId), m_user);
    fields->addRow(LoadString(kPasswordLabelId), m_password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    (m_user->text().isEmpty() ? m_user : m_password)->setFocus();
}

SambaLogin CSambaLoginDialog::Login() const
{
    return {m_user->text(), m_password->text()};
}

SambaLoginDialogPrompt::SambaLoginDialogPrompt() : m_previous(SambaCredentials::SetPrompt(this))
{
}

SambaLoginDialogPrompt::~SambaLoginDialogPrompt()
{
    SambaCredentials::SetPrompt(m_previous);
}

std::optional<SambaLogin> SambaLoginDialogPrompt::Ask(const QString& suggestedUser)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QCoreApplication::closingDown())
        return std::nullopt;
    std::optional<SambaLogin> login;
    BlockingUiCall(app, [&] {
        // The command that needs the login runs under the wait cursor.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        CSambaLoginDialog dialog(suggestedUser, MainWindow());
        if (dialog.exec() == QDialog::Accepted)
            login = dialog.Login();
        QApplication::restoreOverrideCursor();
    });
    return login;
}
