#pragma once
// What the point-mass tests share: the world's gravity at its default, the PHYS
// channel into the message store, and records as byte strings.

#include <gtest/gtest.h>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/physics/WorldConstants.h"
#include "support/ChannelScope.h"

namespace test {

class cPointMassTest : public ::testing::Test
{
protected:
    test::cChannelScope m_Phys{ CH_PHYS, "PHYS", OUT_STORAGE };

    cPointMassTest()
    {
        PhysWorldInit();
        ClearLog();
    }
    ~cPointMassTest() override { cDebugSystem::EnableMsgStorage(0); }

    static void ClearLog()
    {
        cDebugSystem::EnableMsgStorage(0);
        cDebugSystem::EnableMsgStorage(1);
    }
    static const std::string& Log() { return cDebugSystem::GetMsgStorage(); }

    // What the PHYS channel held when the call raised its error; "no error" when it did not.
    template <class F>
    static std::string RefusalLog(F&& call)
    {
        ClearLog();
        try {
            call();
        } catch (const cBackTraceException&) {
            const std::string log = Log();
            ClearLog();
            return log;
        }
        return "no error";
    }

    // What a writer puts into a fresh stream.
    template <class F>
    static std::string Bytes(F&& write)
    {
        cByteStream stream;
        write(&stream);
        return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), static_cast<size_t>(stream.GetSize()));
    }
    // A stream to read the bytes from, at its start.
    static void Fill(cByteStream& stream, const std::string& bytes)
    {
        stream.InternalWrite(static_cast<int>(bytes.size()), bytes.data());
        stream.Rewind();
    }
};

inline void ExpectVect(const tVect3& got, const tVect3& want, const std::string& what, float tolerance = 1e-6f)
{
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

inline std::string Le32(uint32_t v)
{
    const char b[4] = { char(v), char(v >> 8), char(v >> 16), char(v >> 24) };
    return std::string(b, 4);
}

} // namespace test
