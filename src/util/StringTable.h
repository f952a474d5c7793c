#pragma once

#include <QList>
#include <QString>

// The program's string table: every user-visible text by its number.
// LoadString returns an empty string for an id the table does not hold.
QString LoadString(int id);
bool HasString(int id);

// Every id the table holds, in ascending order.
QList<int> StringIds();

// Texts of dialog controls, by dialog and control id (control 0 is the
// dialog's caption). Control ids repeat from dialog to dialog with other
// texts, so they cannot share the string table's numbering.
QString LoadDialogText(int dialogId, int controlId);
