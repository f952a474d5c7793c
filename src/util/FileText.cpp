#include "util/FileText.h"

#include "util/ErrorReport.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace {

// The probe's write goes beyond the present file by this much, so that a
// disk too full for the grown file shows as full.
constexpr qint64 kProbeMargin = 64 * 1024;

int WriteZeros(int fd, qint64 count)
{
    static const std::array<char, 64 * 1024> zeros{};
    while (count > 0) {
        const ssize_t written = ::write(fd, zeros.data(), size_t(std::min<qint64>(count, qint64(zeros.size()))));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        count -= written;
    }
    // Space may only be claimed when the data reach the device.
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

// mkdir -p with the reason of the first step that fails.
int MakeFolders(const QByteArray& folder)
{
    for (qsizetype slash = folder.indexOf('/', 1);; slash = folder.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? folder : folder.left(slash);
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            return errno;
        struct stat info{};
        if (::stat(part.constData(), &info) != 0)
            return errno;
        if (!S_ISDIR(info.st_mode))
            return ENOTDIR;
        if (slash < 0)
            return 0;
    }
}

} // namespace

bool WriteTextToFile(QIODevice& file, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (!file.isWritable()) {
        ShowErrorMessage(nullptr, EBADF);
        return false;
    }
    // A file buffers its writes: flush so that a full disk shows here, not
    // silently at close. errno is taken before anything else can touch it.
    errno = 0;
    bool written = file.write(bytes) == bytes.size();
    if (auto* fileDevice = qobject_cast<QFileDevice*>(&file); written && fileDevice)
        written = fileDevice->flush();
    if (written)
        return true;
    const int error = errno != 0 ? errno : EIO;
    ShowErrorMessage(nullptr, error);
    return false;
}

bool ReplaceFile(const QString& path, const QByteArray& bytes, QString& error)
{
    QSaveFile file(path);
    // Unbuffered: a buffered write that fails only when the file is closed
    // would not stop the commit, and an empty file would replace the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    // Without a commit the temporary file is removed and the old one stays.
    if (file.write(bytes) != bytes.size()) {
        error = file.errorString();
        return false;
    }
    // Delayed allocation and network file systems report a full disk only
    // when the data are synced; the commit itself ignores that error.
    if (::fdatasync(file.handle()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

int FileWriteError(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info{};
    const bool exists = ::stat(name.constData(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        return EISDIR;
    if (exists) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        ::close(fd);
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (const int error = MakeFolders(folder))
        return error;
    // Written the way the file is written: a new file beside it.
    QByteArray probeName = folder + "/.quillon-probe-XXXXXX";
    const int fd = ::mkostemp(probeName.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = WriteZeros(fd, (exists ? qint64(info.st_size) : 0) + kProbeMargin);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    ::unlink(probeName.constData());
    return error;
}
