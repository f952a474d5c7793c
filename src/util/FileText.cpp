#include "util/FileText.h"

#include "util/ErrorReport.h"

#include <QFileDevice>
#include <QIODevice>

#include <cerrno>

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
