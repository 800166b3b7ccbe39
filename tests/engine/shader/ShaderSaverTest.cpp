// Shader fields of a saved game: written by the name of the shader, read back
// as whatever index that shader has in the manager of the loading run.

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/io/ByteStream.h"
#include "engine/core/save/SaveFields.h"
#include "engine/core/save/SaveLinks.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "support/ShaderWorld.h"

namespace {

// Slots start at -1, the value for no shader, so a slot a test leaves alone must come back as -1.
struct tHolder
{
    int32_t m_aShaders[3] = { -1, -1, -1 };
};

// One entry describes the whole array: the count of 3 covers the elements, while the size is that
// of all three together.
const tSaveField kFields[] = {
    { SAVE_SHADER, (intptr_t)offsetof(tHolder, m_aShaders), 3, SaveFieldSize(sizeof(tHolder::m_aShaders)) },
};

const char* const kShaders = "function Water() BeginShader() EndShader() end\n"
                             "function Sky() BeginShader() EndShader() end\n"
                             "function Mud() BeginShader() EndShader() end\n";

std::vector<uint8_t> Save(tHolder holder)
{
    // The bytes are copied into a vector because the stream dies with this function, while the
    // result has to outlive even the shader manager.
    cByteStream out(64);
    EXPECT_EQ(SaveFields(&out, "holder", &holder, kFields, 1), 1);
    return std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + out.GetSize());
}

tHolder Load(std::vector<uint8_t> bytes)
{
    tHolder holder;
    cByteStream in;
    // The stream reads from the vector's memory, so the by-value parameter keeps that memory alive
    // until loading is done.
    in.SetBuf(bytes.data(), int(bytes.size()), -1);
    EXPECT_EQ(LoadFields(&in, "holder", &holder, kFields, 1), 1);
    return holder;
}

std::string NameOf(test::cShaderWorld& world, int index)
{
    const cShader* shader = world.Shaders().GetShader(index);
    // An index without a shader gives readable text, so a failed load shows up as a mismatch and
    // not as a null dereference.
    return shader ? shader->GetName() : "(none)";
}

} // namespace

TEST(ShaderSaver, AShaderFieldComesBackAsTheSameShaderByName)
{
    std::vector<uint8_t> saved;
    {
        // The inner scope ends the first run: its manager must be gone before the hooks are
        // checked and the second world is built.
        test::cShaderWorld world;
        ASSERT_TRUE(world.Run(kShaders));
        const int water = world.Shaders().LoadShader("Water");
        const int sky = world.Shaders().LoadShader("Sky");
        ASSERT_EQ(water, 0);
        ASSERT_EQ(sky, 1);
        tHolder holder;
        // The order is swapped on purpose. Raw indices would be 1 and 0, and in the second run 0
        // goes to Mud, the first shader loaded there, so only a lookup by name can give Water.
        holder.m_aShaders[0] = sky;
        holder.m_aShaders[1] = water;
        saved = Save(holder);
    }
    EXPECT_EQ(g_SaveLinks.m_pfnShaderName, nullptr) << "the hooks go with their manager";
    EXPECT_EQ(g_SaveLinks.m_pfnShaderIndex, nullptr);

    // Another run loads its shaders in another order, and Water not at all before the load.
    test::cShaderWorld world;
    ASSERT_TRUE(world.Run(kShaders));
    world.Shaders().LoadShader("Mud");
    const int sky = world.Shaders().LoadShader("Sky");
    const tHolder loaded = Load(saved);
    EXPECT_EQ(loaded.m_aShaders[0], sky);
    EXPECT_EQ(NameOf(world, loaded.m_aShaders[0]), "Sky");
    EXPECT_EQ(NameOf(world, loaded.m_aShaders[1]), "Water") << "a saved shader not yet loaded is loaded";
    EXPECT_EQ(loaded.m_aShaders[2], -1);
}

TEST(ShaderSaver, WithoutAShaderManagerEveryShaderSavesAsNone)
{
    // No world may be alive here; a manager left behind by another test would supply names and
    // spoil the case.
    ASSERT_EQ(g_pShaderManager, nullptr);
    tHolder holder;
    holder.m_aShaders[0] = 0;
    holder.m_aShaders[1] = 5;
    const std::vector<uint8_t> saved = Save(holder);
    // Indices 0 and 5 have no names to be written by, so the bytes equal those of a holder full of
    // -1.
    EXPECT_EQ(saved, Save(tHolder{}));
    const tHolder loaded = Load(saved);
    for (const int32_t index : loaded.m_aShaders)
        EXPECT_EQ(index, -1);
}
