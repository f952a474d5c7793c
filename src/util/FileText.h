#pragma once

#include <QString>

class QIODevice;

// Writes the text's UTF-8 bytes (no terminator) to an open device. A failure
// is reported with its errno text (ShowErrorMessage, main window) and gives
// false.
bool WriteTextToFile(QIODevice& file, const QString& text);
