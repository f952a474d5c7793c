#pragma once

#include <cstdint>

// The calling thread's last platform error (an errno value, or an IP_STATUS
// for the echo module), kept apart from errno so that library calls made
// between the failure and the caller's look cannot overwrite it.
class LastError
{
public:
    static std::uint32_t Get();
    static void Set(std::uint32_t code);
};
