#pragma once

#include <QString>

#include <optional>

// The SMB server administrator's login, which closing one file over the
// server's RPC interface needs. Kept in this process's memory only: never
// written, logged or put on a command line.
struct SambaLogin
{
    QString user;
    QString password;
};

// Asks the person at the computer (a dialog in the window); null when they
// declined. Called on the thread that closes the file.
class SambaLoginPrompt
{
public:
    virtual ~SambaLoginPrompt() = default;
    virtual std::optional<SambaLogin> Ask(const QString& suggestedUser) = 0;
};

class SambaCredentials
{
public:
    // Installs `prompt` (not owned) and returns the one it replaces; null
    // means nobody can be asked.
    static SambaLoginPrompt* SetPrompt(SambaLoginPrompt* prompt);

    // The login kept from an earlier close, or the prompt's answer.
    static std::optional<SambaLogin> Get();
    // The server refused it: ask again next time.
    static void Forget();
    // Takes an answer the server accepted.
    static void Keep(const SambaLogin& login);
};
