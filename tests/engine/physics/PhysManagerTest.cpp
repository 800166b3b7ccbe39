/*
 * Saves a manager to a byte stream and loads it into another, checking the limits, the final
 * stream position and a truncated block.
 */
#include "engine/physics/PhysManager.h"

#include <gtest/gtest.h>

#include "engine/core/io/ByteStream.h"

TEST(PhysManager, LoadReadsBackWhatSaveWrote)
{
    cPhysManager saved(400, 300);
    cByteStream stream(64, 64);
    ASSERT_EQ(saved.Save(&stream), 1);
    const int size = stream.GetSize();

    cPhysManager loaded;
    stream.Seek(0);
    ASSERT_EQ(loaded.Load(&stream), 1);
    EXPECT_EQ(loaded.GetMaxObjects(), 400);
    EXPECT_EQ(loaded.GetMaxJoints(), 300);
    EXPECT_EQ(stream.GetPos(), size); // the next block starts where the save ended

    // A block cut short is refused.
    cByteStream cut(64, 64);
    // Only the first 6 bytes are copied, too few for a whole block.
    cut.InternalWrite(6, stream.GetBuffer());
    cut.Seek(0);
    cPhysManager refused(1, 1);
    EXPECT_EQ(refused.Load(&cut), 0);
    EXPECT_EQ(refused.GetMaxObjects(), 1);
}
