#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

// What the SMB server's configuration is read from, as it stands: its file,
// the files that file includes, and the registry's change counter. Two equal
// stamps mean the configuration checker would print the same again, so a
// pass reads the configuration only when the stamp changed.
class SambaConfigurationStamp
{
public:
    // A file's times are as fine as the file system's clock tick: a change
    // within this much of another may leave them as they were.
    static constexpr std::chrono::milliseconds kSettle{2000};

    // Null when the configuration cannot be vouched for: an include that
    // depends on the client (a "%" substitution), or a file changed less
    // than `settle` ago.
    static std::optional<SambaConfigurationStamp> Take(const QString& configurationFile
                                                       = QStringLiteral("/etc/samba/smb.conf"),
                                                       std::chrono::milliseconds settle = kSettle);

    bool operator==(const SambaConfigurationStamp&) const = default;

private:
    struct File
    {
        QString path;
        bool exists = false;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNs = 0;
        std::int64_t changedNs = 0;
        bool operator==(const File&) const = default;
    };

    // False when the file changed less than `settle` ago.
    bool AddFile(const QString& path, std::chrono::milliseconds settle);

    std::vector<File> m_files;
    // The registry database's own sequence number: the registry's writers
    // change it with every change, which its file times need not show.
    std::optional<std::uint32_t> m_registrySequence;
};
