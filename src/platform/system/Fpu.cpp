#include "platform/system/Fpu.h"

namespace platform {

namespace {

constexpr uint16_t PC_MASK = 0x0300;

#if defined(__x86_64__) || defined(__i386__)
uint16_t ReadControl()
{
    uint16_t word;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

void WriteControl(uint16_t word)
{
    __asm__ volatile("fldcw %0" : : "m"(word));
}
#else
uint16_t ReadControl()
{
    return 0;
}

void WriteControl(uint16_t) {}
#endif

} // namespace

int FpuPrecisionControl()
{
    return (ReadControl() & PC_MASK) >> 8;
}

void SetFpuPrecisionControl(int field)
{
    WriteControl(uint16_t((ReadControl() & ~PC_MASK) | ((field << 8) & PC_MASK)));
}

FpuSinglePrecisionScope::FpuSinglePrecisionScope() : m_wSaved(ReadControl())
{
    WriteControl(uint16_t(m_wSaved & ~PC_MASK));
}

FpuSinglePrecisionScope::~FpuSinglePrecisionScope()
{
    WriteControl(uint16_t((ReadControl() & ~PC_MASK) | (m_wSaved & PC_MASK)));
}

} // namespace platform
