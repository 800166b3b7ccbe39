#pragma once
// Numbers from scripts, consoles and files become integers toward zero; one
// outside the 32-bit range has no integer, so it saturates, and NaN gives 0.

#include <cstdint>

inline int32_t SaturateToInt32(double value)
{
    if (value != value)
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return int32_t(value);
}
