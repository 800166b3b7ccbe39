#pragma once
// A level of the level builder for the bush tests: one leaf of 512 units holding
// static models 10 wide and 40 high standing on y = 0 at z 100, each instanced.

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/MemFile.h"
#include "engine/model/ModelStatic.h"
#include "engine/shader/ShaderManager.h"
#include "engine/world/bsp/BspTree.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace test {

struct tPlantModel
{
    uint8_t m_bName;  // index into the model names
    float m_fX;
};

// Loads the level into `level`; the instances stay with the caller, who clears the
// models' pointers to them before they go.
inline void LoadPlantLevel(cBspTree& level, const std::vector<const char*>& names,
                           const std::vector<tPlantModel>& models,
                           std::vector<std::unique_ptr<cModelStatic>>& instances)
{
    SetBspSide(0);
    // The level names no shader the test's manager could load.
    cShaderManager* const shaders = g_pShaderManager;
    g_pShaderManager = nullptr;
    cBspTree built;
    tools::cLevelBuilder b(built);
    const int split = b.Plane(tVect3(1, 0, 0), 512);
    b.Node(split, ~0, ~0, tAABB(0, 0, 0, 512, 512, 512));
    b.Leaf(tAABB(0, 0, 0, 512, 512, 512), 0);
    for (const char* n : names) {
        tBspModelName name{};
        snprintf(name.m_szName, sizeof name.m_szName, "%s", n);
        built.m_ModelNames.push_back(name);
    }
    for (size_t i = 0; i < models.size(); ++i) {
        tBspStaticModel model{};
        model.m_bName = models[i].m_bName;
        model.m_wBush = 0xFFFF;
        const float x = models[i].m_fX;
        model.m_Bounds = tAABB(x - 5, 0, 95, x + 5, 40, 105);
        built.m_StaticModels.push_back(model);
        built.m_Placements.push_back({ tVect3(x, 0, 100), tVect3(0, 0, 0), tVect3(1, 1, 1) });
        b.LeafModel(0, uint16_t(i));
    }
    built.m_adwVegModels[0] = uint32_t(models.size());
    b.PlainVis({ 0x01 });
    std::string why;
    EXPECT_TRUE(b.Finish(why)) << why;
    const std::string bytes = tools::SaveLevel(built, why);
    EXPECT_TRUE(tools::ReadLevel(level, bytes));
    g_pShaderManager = shaders;
    for (tBspStaticModel& model : level.m_StaticModels) {
        instances.push_back(std::make_unique<cModelStatic>());
        model.m_pInstance = instances.back().get();
    }
}

} // namespace test
