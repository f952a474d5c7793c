// The tool tests build the same namespace lab as the echo module's tests:
// its helpers are compiled here from their one source rather than copied.
#include "platform/support/NetworkLab.cpp"
