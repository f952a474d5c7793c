#pragma once

#include <QString>

// Text from the system (interface names, the OS description) made safe to
// show on a terminal: control and other non-printable characters would be
// acted on by the terminal (an ESC sequence can retitle or rewrite it), so
// they are shown as escapes instead: \xHH below U+0100, \uHHHH or \UHHHHHHHH
// above, and the backslash itself as \\ so that an escape cannot be faked.
// Line ends (LF, and CR right before LF) and tabs are kept as they are.
QString TerminalText(const QString& text);
