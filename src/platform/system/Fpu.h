#pragma once
// The x87 unit's precision control: a scope that computes in single precision and
// puts the caller's precision back on every way out, exceptions included. Other
// control bits are left alone. Without an x87 unit the scope does nothing: float
// code there is single precision already.

#include <cstdint>

namespace platform {

class FpuSinglePrecisionScope
{
public:
    FpuSinglePrecisionScope();
    ~FpuSinglePrecisionScope();
    FpuSinglePrecisionScope(const FpuSinglePrecisionScope&) = delete;
    FpuSinglePrecisionScope& operator=(const FpuSinglePrecisionScope&) = delete;

private:
    uint16_t m_wSaved;
};

// The precision-control field (bits 8 and 9) of the x87 control word: 0 single,
// 2 double, 3 extended; 0 without an x87 unit.
int FpuPrecisionControl();
// Sets that field; nothing without an x87 unit.
void SetFpuPrecisionControl(int field);

} // namespace platform
