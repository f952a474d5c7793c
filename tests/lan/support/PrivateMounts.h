#pragma once

#include <QString>

// Call before any thread starts: mounts made from here on are seen by this
// process and its children only. Empty on success, else why not.
QString EnterPrivateMounts();
