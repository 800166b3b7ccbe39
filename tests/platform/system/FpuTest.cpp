// The single-precision scope puts the caller's precision back however it ends.

#include "platform/system/Fpu.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

#if defined(__x86_64__) || defined(__i386__)
TEST(FpuSinglePrecisionScope, SetsSinglePrecisionAndRestoresOnEveryExit)
{
    const int before = platform::FpuPrecisionControl();
    for (int field : { 2, 3 }) {
        platform::SetFpuPrecisionControl(field);
        {
            const platform::FpuSinglePrecisionScope scope;
            EXPECT_EQ(platform::FpuPrecisionControl(), 0);
            // Extended arithmetic rounds to a float's 24 bits inside the scope.
            volatile long double one = 1.0L, tiny = 1.0L / (1 << 30);
            EXPECT_EQ(one + tiny, one);
        }
        EXPECT_EQ(platform::FpuPrecisionControl(), field);
        try {
            const platform::FpuSinglePrecisionScope scope;
            throw std::runtime_error("left early");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(platform::FpuPrecisionControl(), field) << "restored when an exception leaves the scope";
    }
    platform::SetFpuPrecisionControl(before);
}
#endif

} // namespace
