#include "platform/LastError.h"

namespace {
thread_local std::uint32_t t_lastError = 0;
}

std::uint32_t LastError::Get()
{
    return t_lastError;
}

void LastError::Set(std::uint32_t code)
{
    t_lastError = code;
}
