// Every joint's saved record, byte for byte: a record loaded from a patterned stream and
// saved again gives the bytes it gave when the hashes below were taken, and save and load
// count them alike.
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "engine/core/io/ByteStream.h"
#include "engine/dynamics/joints/PhysJointAngMot.h"
#include "engine/dynamics/joints/PhysJointBS.h"
#include "engine/dynamics/joints/PhysJointCarWheel.h"
#include "engine/dynamics/joints/PhysJointContact.h"
#include "engine/dynamics/joints/PhysJointLinear.h"

namespace {

uint64_t Fnv1a(const uint8_t* bytes, int size)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (int i = 0; i < size; i++)
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

TEST(PhysJointRecord, EachJointSavesTheBytesItDidAndCountsThem)
{
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<cPhysJoint>()> make;
        int bytes;
        uint64_t hash;
    } cases[] = {
        { "ball and socket", [] { return std::make_unique<cPhysJointBS>(); }, cPhysJointBS::SAVE_BYTES, 0x340d5cd3ecf5d039ull },
        { "hinge", [] { return std::make_unique<cPhysJointHinge>(); }, cPhysJointHinge::SAVE_BYTES, 0xa40d5107180d3de1ull },
        { "universal", [] { return std::make_unique<cPhysJointUniversal>(); }, cPhysJointUniversal::SAVE_BYTES, 0xb735d12d897d02adull },
        { "linear", [] { return std::make_unique<cPhysJointLinear>(); }, cPhysJointLinear::SAVE_BYTES, 0x26feb6ac8eb1f33dull },
        { "angular motor", [] { return std::make_unique<cPhysJointAngMot>(); }, cPhysJointAngMot::SAVE_BYTES, 0xda8151780d8c62a4ull },
        { "car wheel", [] { return std::make_unique<cPhysJointCarWheel>(); }, cPhysJointCarWheel::SAVE_BYTES, 0xda4e418070ac3040ull },
        { "contact", [] { return std::make_unique<cPhysJointContact>(); }, cPhysJoint::SAVE_BYTES, 0xe261d05b49eb934bull },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Words near 1.0f with a step, so that every field reads a value of its own; the
        // angular motor's mode and axis count take what its checks leave of them.
        cByteStream pattern;
        for (int i = 0; i < c.bytes / 4; i++) {
            const uint32_t word = 0x3F800000u + uint32_t(i) * 0x1111u;
            pattern.InternalWrite(4, &word);
        }
        pattern.Rewind();
        std::unique_ptr<cPhysJoint> joint = c.make();
        EXPECT_EQ(joint->Load(&pattern), c.bytes);
        cByteStream saved;
        EXPECT_EQ(joint->Save(&saved), c.bytes);
        ASSERT_EQ(saved.GetSize(), c.bytes);
        const uint64_t hash = Fnv1a(saved.GetBuffer(), c.bytes);
        EXPECT_EQ(hash, c.hash);
    }
}

} // namespace
