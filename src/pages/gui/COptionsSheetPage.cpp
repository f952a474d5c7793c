// The interface's meta object lives in this library, below every library
// whose option pages implement it.
#include "pages/gui/COptionsSheetPage.h"
