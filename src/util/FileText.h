#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Writes the text's UTF-8 bytes (no terminator) to an open device. A failure
// is reported with its errno text (ShowErrorMessage, main window) and gives
// false.
bool WriteTextToFile(QIODevice& file, const QString& text);

// Puts `bytes` in place of the file at `path` only once all of them are on
// the disk: until then the old file stays as it was, and on any failure it is
// left untouched. Reports nothing; on failure `error` holds the system's text.
bool ReplaceFile(const QString& path, const QByteArray& bytes, QString& error);

// Why a file at `path` cannot be written now: the errno that making it would
// meet (a folder in its place, a read-only file or folder, a full disk), or 0
// when a write succeeds. Leaves nothing behind but the folders on the way.
int FileWriteError(const QString& path);
