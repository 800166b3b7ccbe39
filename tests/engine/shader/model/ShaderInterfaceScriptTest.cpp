/*
 * Checks the validation that trims a parsed shader script before use. CheckValidation changes the
 * object it is called on: it runs from the script through passes and stages to textures,
 * deformations and functions, removes what cannot be drawn or resets it to a default, and returns
 * whether anything usable is left. Tests therefore build a small tree with the fixture's helpers,
 * validate it once and look at what remains. Pointers that were set before the call may be null
 * after it.
 */
#include "engine/shader/model/ShaderInterfaceScript.h"

#include <gtest/gtest.h>
#include <vector>

#include "engine/shader/manager/TextureManager.h"
#include "engine/shader/model/ShaderInterfaceFunction.h"
#include "engine/shader/model/ShaderInterfacePass.h"
#include "engine/shader/model/ShaderInterfacePipeline.h"
#include "engine/shader/model/ShaderInterfaceStage.h"
#include "engine/shader/model/ShaderInterfaceTexture.h"
#include "support/LogCapture.h"

namespace {

// A texture manager without renderer or files: void textures can be made, files cannot.
class ShaderValidation : public ::testing::Test
{
protected:
    // The stages under test have their textures tried through this global, so it must exist before
    // anything is validated. The test framework builds a fresh fixture for each test, so textures
    // made in one are not seen by the next.
    ShaderValidation() { g_pTextureManager = new cTextureManager; }
    ~ShaderValidation() override
    {
        delete g_pTextureManager;
        g_pTextureManager = nullptr;
    }

    // A leading asterisk marks a descriptor made of keys and values instead of a file name. A void
    // texture needs no file, so it passes where a file name would fail.
    static constexpr const char* kMade = "* Name: made Type: VoidTexture";
    static constexpr const char* kMissing = "missing.tga";

    // A stage of that operation with a texture that survives.
    static cShaderInterfaceStage* Stage(int operation, const char* texture = kMade)
    {
        // The new stage already owns a texture list, and its colour generator starts disabled. The
        // texture is therefore what decides whether the stage survives.
        auto* stage = new cShaderInterfaceStage;
        stage->m_nOperation = operation;
        stage->m_pTexture->AddTexture(texture);
        return stage;
    }
    // A pass with one surviving stage, blended or not, numbered to be found again.
    static cShaderInterfacePass* Pass(int number, bool blended)
    {
        auto* pass = new cShaderInterfacePass;
        pass->m_nPassNumber = number;
        // Without a stage that survives, the pass itself would be removed and could not show the
        // rule under test.
        pass->m_Stages.Insert(Stage(0));
        if (blended) {
            // Source 4 with destination 5 is a blend that validation keeps. Left at its defaults,
            // the pass counts as opaque.
            pass->m_pBlend->m_nSource = 4;
            pass->m_pBlend->m_nDestination = 5;
        }
        return pass;
    }
    // Lists the surviving passes in order. GetAt gives the address of the stored pointer, hence
    // the double dereference.
    static std::vector<int> Numbers(const cShaderInterfaceScript& script)
    {
        std::vector<int> numbers;
        for (int i = 0; i < script.m_Passes.GetCount(); ++i)
            numbers.push_back((*script.m_Passes.GetAt(i))->m_nPassNumber);
        return numbers;
    }
    // Fills the parameters with 0, 1, 2 and so on. Most callers vary the count to make a function
    // complete or short.
    static cShaderInterfaceFunction* Function(const char* name, int count)
    {
        auto* function = new cShaderInterfaceFunction;
        function->SetName(name);
        for (int i = 0; i < count; ++i)
            function->SetParam(i, float(i));
        return function;
    }

    // As a member it is set up before the constructor body and destroyed after the destructor
    // body, so the capture covers the manager's whole life.
    test::cLogCapture m_Log;
};

} // namespace

TEST_F(ShaderValidation, TheLastOpaquePassCoversThePassesBeforeIt)
{
    const struct
    {
        std::vector<bool> blended;
        // Numbers of the passes left. In the first case pass 2 is the last opaque one, so 0 and 1
        // go and the blended 3 stays. With no opaque pass nothing is covered and all stay.
        std::vector<int> kept;
    } cases[] = {
        { { true, true, false, true }, { 2, 3 } },
        { { false, false }, { 1 } },
        { { true, true }, { 0, 1 } },
        { { false, true, true }, { 0, 1, 2 } },
    };
    for (const auto& c : cases) {
        cShaderInterfaceScript script;
        for (size_t i = 0; i < c.blended.size(); ++i)
            script.m_Passes.Insert(Pass(int(i), c.blended[i]));
        EXPECT_TRUE(script.CheckValidation());
        EXPECT_EQ(Numbers(script), c.kept) << c.blended.size();
    }
}

TEST_F(ShaderValidation, AStageOfOperationZeroReplacesTheStagesBeforeItUnlessTheyBump)
{
    const struct
    {
        std::vector<int> operations;
        // In { 3, 2, 0, 3 } the 0 removes the two stages before it and the 3 after it stays.
        // Operations 6 and 7 in front of a 0 are kept.
        std::vector<int> kept;
    } cases[] = {
        { { 3, 0 }, { 0 } },
        { { 6, 0 }, { 6, 0 } },
        { { 7, 0 }, { 7, 0 } },
        { { 0, 3 }, { 0, 3 } },
        { { 3, 2, 0, 3 }, { 0, 3 } },
    };
    for (const auto& c : cases) {
        cShaderInterfacePass pass;
        for (int operation : c.operations)
            pass.m_Stages.Insert(Stage(operation));
        EXPECT_TRUE(pass.CheckValidation());
        std::vector<int> kept;
        for (int i = 0; i < pass.m_Stages.GetCount(); ++i)
            kept.push_back((*pass.m_Stages.GetAt(i))->m_nOperation);
        EXPECT_EQ(kept, c.kept) << c.operations.size();
    }
}

TEST_F(ShaderValidation, PassesWithoutStagesOrThatNeverDrawGo)
{
    cShaderInterfaceScript script;
    // This pass has a good stage and would survive, but its depth function is set to 0 below, so
    // it never draws.
    script.m_Passes.Insert(Pass(0, true));
    (*script.m_Passes.GetAt(0))->m_nZFunc = 0;
    // The second pass fails for another reason: its single stage is dropped, which leaves it
    // empty. With both passes gone the script reports failure.
    auto* refused = new cShaderInterfacePass;
    refused->m_Stages.Insert(Stage(0, kMissing));  // no texture and the colour generator disabled
    script.m_Passes.Insert(refused);
    EXPECT_FALSE(script.CheckValidation());
    EXPECT_EQ(script.m_Passes.GetCount(), 0);

    cShaderInterfaceScript piped;
    // A pipeline is enough by itself: this script has no pass and still validates.
    piped.SetPipeline(new cShaderInterfacePipeline);
    EXPECT_TRUE(piped.CheckValidation());
}

TEST_F(ShaderValidation, ABlendOfOneAndZeroMakesThePassOpaque)
{
    const struct
    {
        // The pair 1 and 0 drops the blend for type 1, but type 2 with the same numbers keeps it,
        // so the type must be tested along with the factors.
        int type, source, destination;
        bool kept;
    } cases[] = {
        { 1, 1, 0, false },
        { 2, 1, 0, true },
        { 1, 4, 5, true },
        { 1, 1, 1, true },
    };
    for (const auto& c : cases) {
        cShaderInterfacePass pass;
        pass.m_Stages.Insert(Stage(0));
        pass.m_pBlend->m_nType = c.type;
        pass.m_pBlend->m_nSource = c.source;
        pass.m_pBlend->m_nDestination = c.destination;
        EXPECT_TRUE(pass.CheckValidation());
        // A removed blend shows as a null pointer, so code that runs after validation must test
        // m_pBlend before reading it.
        EXPECT_EQ(pass.m_pBlend != nullptr, c.kept) << c.type << c.source << c.destination;
    }
}

TEST_F(ShaderValidation, StagesKeepWhatCanBeDrawn)
{
    // Colour only: kept; no texture and no colour: dropped.
    cShaderInterfaceStage coloured;
    coloured.m_pTexture->AddTexture(kMissing);
    // This mode keeps the stage alive once its texture list has been dropped. The bare stage below
    // lacks it and fails.
    coloured.m_pColorGen->m_nMode = 8;
    coloured.m_Deformations.Insert(new cShaderInterfaceTextureDeformation(2));
    EXPECT_TRUE(coloured.CheckValidation());
    EXPECT_EQ(coloured.m_pTexture, nullptr);
    EXPECT_EQ(coloured.m_Deformations.GetCount(), 0);  // they went with the texture
    ASSERT_NE(coloured.m_pColorGen, nullptr);

    cShaderInterfaceStage bare;
    bare.m_pTexture->AddTexture(kMissing);
    EXPECT_FALSE(bare.CheckValidation());

    // Light maps are kept untested; a descriptor without a Name names nothing.
    cShaderInterfaceStage lit;
    lit.m_pTexture->AddTexture("* Type: LightMapTexture Name: LightMapIndexHolder");
    // This entry has a type but no name and the next is a missing file, so one of the three
    // entries is left. Its name comes back in capitals.
    lit.m_pTexture->AddTexture("* Type: VoidTexture Width: 4");
    lit.m_pTexture->AddTexture(kMissing);
    EXPECT_TRUE(lit.CheckValidation());
    ASSERT_NE(lit.m_pTexture, nullptr);
    ASSERT_EQ(lit.m_pTexture->GetNumEntries(), 1);
    EXPECT_STREQ(lit.m_pTexture->GetEntry(0).m_szName, "LIGHTMAPINDEXHOLDER");
}

TEST_F(ShaderValidation, TextureDeformationsNeedEveryFunctionOfTheirType)
{
    const struct
    {
        int type;
        // One missing or short function drops the whole deformation, as { 4, 3, 4 } does for type
        // 0. Eight complete functions are still too few for type 3.
        std::vector<int> counts;  // parameters of each function; SIN takes 4
        bool kept;
    } cases[] = {
        { 0, { 4, 4, 4 }, true },
        { 0, { 4, 3, 4 }, false },  // the second is short
        { 2, { 4, 4, 4 }, true },   // more than the type takes: the extra one goes
        { 3, { 4, 4, 4, 4, 4, 4, 4, 4 }, false },
    };
    for (const auto& c : cases) {
        cShaderInterfaceStage stage;
        stage.m_pTexture->AddTexture(kMade);
        auto* deformation = new cShaderInterfaceTextureDeformation(c.type);
        for (int count : c.counts)
            deformation->m_Functions.Insert(Function("SIN", count));
        stage.m_Deformations.Insert(deformation);
        // Losing a deformation does not cost the stage, because its texture is still there.
        EXPECT_TRUE(stage.CheckValidation());
        ASSERT_EQ(stage.m_Deformations.GetCount(), c.kept ? 1 : 0) << c.type << " " << c.counts.size();
        if (c.kept) {
            // Surplus functions are cut, so a surviving deformation holds exactly the number its
            // type takes.
            EXPECT_EQ((*stage.m_Deformations.GetAt(0))->m_Functions.GetCount(),
                      cShaderInterfaceTextureDeformation::GetNumFunctions(c.type));
        }
    }
}

TEST_F(ShaderValidation, FunctionsThatFailAreResetToTheirDefaults)
{
    cShaderInterfaceColorGen colours;
    // A generator starts disabled and fails validation, as the last lines of this test show, so a
    // mode is set before its functions are looked at.
    colours.m_nMode = 4;
    colours.m_pDiffuse[0]->SetName("SINE");  // no kind
    colours.m_pDiffuse[1]->SetName("SIN");   // one parameter of four
    colours.m_pEmissive[2]->SetName("TABLE");
    colours.m_pShines->SetName("TIME");
    // Setting index 1 gives TIME the two values it needs, so this function passes and keeps its
    // name.
    colours.m_pShines->SetParam(1, 3.0f);   // complete: stays
    EXPECT_TRUE(colours.CheckValidation());
    for (cShaderInterfaceFunction* f : { colours.m_pDiffuse[0], colours.m_pDiffuse[1] }) {
        EXPECT_STREQ(f->GetName(), "Constant");
        // The default depends on the place: diffuse functions go back to 1 and emissive ones to 0,
        // not to one shared value.
        EXPECT_EQ(f->GetValue(0), 1.0f);
    }
    EXPECT_STREQ(colours.m_pEmissive[2]->GetName(), "Constant");
    EXPECT_EQ(colours.m_pEmissive[2]->GetValue(0), 0.0f);
    EXPECT_STREQ(colours.m_pShines->GetName(), "TIME");

    cShaderInterfaceTexture texture;
    texture.AddTexture(kMade);
    texture.GetAnimation()->SetName("SawTooth");
    EXPECT_TRUE(texture.CheckValidation());
    EXPECT_STREQ(texture.GetAnimation()->GetName(), "Constant");
    EXPECT_EQ(texture.GetAnimation()->GetValue(0), 1.0f);

    cShaderInterfaceColorGen disabled;
    EXPECT_FALSE(disabled.CheckValidation());
}

TEST_F(ShaderValidation, VertexComponentsKeepOneFunctionMoreThanTheirOperations)
{
    const struct
    {
        // Each operation joins two functions, so n operations need n + 1. Three functions with one
        // operation are cut to two. One function with two operations leaves none of the
        // operations.
        int functions, operations, keptFunctions, keptOperations;
    } cases[] = {
        { 3, 1, 2, 1 },
        { 1, 2, 1, 0 },
        { 2, 1, 2, 1 },
        { 1, 0, 1, 0 },
    };
    for (const auto& c : cases) {
        cShaderInterfaceVertexDeformation deformation;
        // One component is filled and the others stay empty, which does not make the deformation
        // fail.
        for (int i = 0; i < c.functions; ++i)
            deformation.m_Functions[3].Insert(new cShaderInterfaceFunction(0.1f));
        for (int i = 0; i < c.operations; ++i)
            deformation.m_Ops[3].Insert(3);
        EXPECT_TRUE(deformation.CheckValidation());
        EXPECT_EQ(deformation.m_Functions[3].GetCount(), c.keptFunctions) << c.functions << c.operations;
        EXPECT_EQ(deformation.m_Ops[3].GetCount(), c.keptOperations) << c.functions << c.operations;
    }

    cShaderInterfaceScript script;
    script.m_Passes.Insert(Pass(0, false));
    // The short function is dropped and its operation has nothing left to join. The deformation is
    // then empty and is removed, while the script stays valid through its pass.
    script.m_pVertexDeformation->m_Functions[0].Insert(Function("WAVE", 2));  // short: dropped
    script.m_pVertexDeformation->m_Ops[0].Insert(2);
    EXPECT_TRUE(script.CheckValidation());
    EXPECT_EQ(script.m_pVertexDeformation, nullptr);
}

TEST_F(ShaderValidation, APassWithoutMipMapsMarksEveryStage)
{
    cShaderInterfacePass pass;
    pass.m_dwFlags = SHADER_PASS_NOMIPMAP;
    // Operation 3 is used for both stages because a later 0 would remove the one before it,
    // leaving a single stage to look at.
    pass.m_Stages.Insert(Stage(3));
    pass.m_Stages.Insert(Stage(3));
    EXPECT_TRUE(pass.CheckValidation());
    for (int i = 0; i < pass.m_Stages.GetCount(); ++i)
        EXPECT_TRUE((*pass.m_Stages.GetAt(i))->m_dwFlags & SHADER_STAGE_NOMIPMAP);

    cShaderInterfaceStage* light = Stage(0);
    // Inserting at 1 moves the second stage to index 2. An index past the end, such as 9, appends,
    // so that stage lands at 3.
    pass.InsertStage(1, light);
    pass.InsertStage(9, Stage(2));
    EXPECT_EQ(*pass.m_Stages.GetAt(1), light);
    EXPECT_EQ((*pass.m_Stages.GetAt(3))->m_nOperation, 2);
}

TEST_F(ShaderValidation, PipelinesKeepTheirSlotsByIndex)
{
    cShaderInterfacePipeline pipeline;
    // Storing at index 3 grows the list to four entries, and the gaps at 0 to 2 read as -1.
    pipeline.AddState(3, 7);
    pipeline.AddState(-1, 5);  // outside the list: not stored
    ASSERT_EQ(pipeline.GetNumStates(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pipeline.GetState(i), -1);
    EXPECT_EQ(pipeline.GetState(3), 7);

    cShaderInterfaceFunction* good = Function("TIME", 2);
    pipeline.AddFunction(2, Function("TIME", 2));
    pipeline.AddFunction(2, good);  // the first one at 2 goes
    // SIN with one parameter fails validation. Its slot becomes null and is not removed, so the
    // function at 2 keeps its index.
    pipeline.AddFunction(0, Function("SIN", 1));
    pipeline.AddStage(Stage(0));
    // Unlike functions, a failed stage is taken out of the list, which leaves one of the two.
    pipeline.AddStage(Stage(0, kMissing));
    EXPECT_TRUE(pipeline.CheckValidation());
    ASSERT_EQ(pipeline.GetNumFunctions(), 3);
    EXPECT_EQ(pipeline.GetFunction(0), nullptr);
    EXPECT_EQ(pipeline.GetFunction(1), nullptr);
    EXPECT_EQ(pipeline.GetFunction(2), good);
    ASSERT_EQ(pipeline.GetNumStages(), 1);
    EXPECT_EQ(pipeline.GetNumTextures(0), 1);
    // A stage index outside the list answers 0 textures, so a loop over the count simply does
    // nothing.
    EXPECT_EQ(pipeline.GetNumTextures(5), 0);
    EXPECT_STREQ(pipeline.GetTexture(0, 0).m_szName, "MADE");
}
