#pragma once

#include <QString>

#include <array>

// The user's outside programs that a tool's row can be handed to: a fixed
// table of kMaxCount entries of which the first GetCount() are in use
// (those beyond may still hold old texts). Each entry has a program, a
// parameter line in which kAddressMark stands for the row's address, a
// description for the menus and an enabled flag. Stored in the section
// "Settings\Application".
class AppList
{
public:
    static constexpr int kMaxCount = 10;
    static const QString kAddressMark; // "%addr%"

    // Reads the stored list. A list never saved gives the defaults; so does
    // a stored entry with an empty field, after "Get Setting Error!" has
    // been shown.
    void Load();
    // Writes the count and the entries in use; stored entries beyond the
    // count are left where they are.
    void Save() const;
    // Entries 0 to 3 become the desktop's web browser, FTP client, Telnet
    // client and file manager, and the count 4.
    void LoadDefaults();
    // The command of the desktop's default application for a MIME type or
    // URL scheme handler ("x-scheme-handler/http") as a program and a
    // parameter line that ends in kAddressMark where the target went.
    // False, with both left as they were, when there is none or its command
    // line cannot be started without a shell.
    static bool ReadShellCommand(const QString& mimeType, QString& path, QString& parameter);

    int GetCount() const { return m_count; }
    // Accepted for 0 to kMaxCount only.
    bool SetCount(int count);

    // Empty for an index outside the entries in use.
    QString GetDescription(int index) const;
    QString GetPath(int index) const;
    QString GetParameter(int index) const;
    // 0 for an index outside the entries in use.
    int IsEnabled(int index) const;

    // False, and nothing changed, for an index outside the entries in use.
    bool SetDescription(int index, const QString& text);
    bool SetPath(int index, const QString& text);
    bool SetParameter(int index, const QString& text);
    bool SetEnabled(int index, int enabled);

private:
    struct Entry
    {
        QString path;
        QString parameter;
        QString description;
        int enabled = 1;
    };

    bool InUse(int index) const { return index >= 0 && index < m_count; }

    int m_count = 0;
    std::array<Entry, kMaxCount> m_entries{};
};
