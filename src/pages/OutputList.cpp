#include "pages/OutputList.h"

OutputList::OutputList() : m_alive(std::make_shared<bool>(true)) {}

OutputList::~OutputList()
{
    *m_alive = false;
}
