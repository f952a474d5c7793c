#pragma once

#include <QString>

class DesktopOpener;

// Result codes of OpenLink, in the shell's numbering: above 32 is success.
constexpr int kOpenLinkOk = 33;
constexpr int kOpenLinkFileNotFound = 2;
constexpr int kOpenLinkNoAssociation = 31;

// Opens a web address or "mailto:" form with the desktop's opener; when that
// refuses, starts the desktop's web-page application with the target.
// Returns one of the codes above.
int OpenLink(const QString& target, DesktopOpener& opener);
int OpenLink(const QString& target);

// The message text for a failed OpenLink result.
QString OpenLinkErrorText(int code);
