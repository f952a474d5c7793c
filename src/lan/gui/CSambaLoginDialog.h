#pragma once

#include "platform/SambaCredentials.h"

#include <QDialog>

class QLineEdit;

// Asks for the SMB server administrator's login (user name and password).
class CSambaLoginDialog : public QDialog
{
public:
    CSambaLoginDialog(const QString& suggestedUser, QWidget* parent = nullptr);

    SambaLogin Login() const;

private:
    QLineEdit* m_user;
    QLineEdit* m_password;
};

// The window's answer to the login question: the dialog, on the UI
// thread, over the main window. Installed for its lifetime.
class SambaLoginDialogPrompt : public SambaLoginPrompt
{
public:
    SambaLoginDialogPrompt();
    ~SambaLoginDialogPrompt() override;
    SambaLoginDialogPrompt(const SambaLoginDialogPrompt&) = delete;
    SambaLoginDialogPrompt& operator=(const SambaLoginDialogPrompt&) = delete;

    std::optional<SambaLogin> Ask(const QString& suggestedUser) override;

private:
    SambaLoginPrompt* m_previous;
};
