#pragma once

#include <QString>

// The program's string table: every user-visible text by its number.
// LoadString returns an empty string for an id the table does not hold.
QString LoadString(int id);
bool HasString(int id);
