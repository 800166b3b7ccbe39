// The blended terrain's layer mode as planned: which layers, which plan, and
// passes that hold what the plan counted.

#include "engine/renderdx/terrain/BlendTerPasses.h"

#include <gtest/gtest.h>
#include <vector>

#include "engine/render/tables/RenderStates.h"

namespace {

using namespace blendter;

// Copies just the first m_nPlain entries, so a comparison with the expected list checks both count
// and order and ignores whatever the array holds past the count.
std::vector<int> Plain(const tLayerLists& l)
{
    return { l.m_anPlain, l.m_anPlain + l.m_nPlain };
}

std::vector<int> Caustic(const tLayerLists& l)
{
    return { l.m_anCaustic, l.m_anCaustic + l.m_nCaustic };
}

TEST(BlendTerPasses, SplitsTheLayersPresent)
{
    const struct
    {
        uint32_t mask;
        int caustics, first, count;
        std::vector<int> plain, caustic;
    } cases[] = {
        { 0x0F, 0, 1, 2, { 0, 1, 2, 3 }, {} },          // caustics off: every layer plain
        { 0x0F, 1, 1, 2, { 0 }, { 1, 2 } },              // layer 3 lies above the range: not drawn
        { 0x1FF, 0, -1, 0, { 0, 1, 2, 3, 4, 5, 6, 7 }, {} },  // bit 8 is no layer
        { 0xC0, 1, 6, 5, {}, { 6, 7 } },                 // the range stops at layer 7
        { 0xFF, 1, 12, 3, { 0, 1, 2, 3, 4, 5, 6, 7 }, {} },
        { 0xFF, 1, -1, 3, { 0, 1, 2, 3, 4, 5, 6, 7 }, {} },   // no first caustic layer: none
        { 0x00, 1, 0, 8, {}, {} },
    };
    // With caustics on, the range starts at first and spans count layers. Mask 0x0F with first 1
    // and count 2 leaves layer 0 plain, makes 1 and 2 caustic and drops 3. With first 12 all eight
    // layers lie below the range, so they stay plain.
    for (const auto& c : cases) {
        const tLayerLists l = LayerLists(c.mask, c.caustics, c.first, c.count);
        EXPECT_EQ(Plain(l), c.plain) << std::hex << c.mask << std::dec << " first " << c.first;
        EXPECT_EQ(Caustic(l), c.caustic) << std::hex << c.mask << std::dec << " first " << c.first;
    }
}

// When plans tie, the lowest plan number is expected: 1 where plans 1 and 2 both need 5 passes, 0
// where they all need 4.
TEST(BlendTerPasses, ChoosesTheFewestPasses)
{
    const struct
    {
        int stages, caustic, plain;
        bool fog;
        int plan, passes;
    } cases[] = {
        { 8, 0, 3, true, 0, 1 },
        { 2, 0, 3, true, 1, 5 },    // plan 0 holds no layer; plans 1 and 2 tie at 5
        { 4, 2, 2, false, 0, 4 },   // every plan counts 4
        { 4, 0, 0, true, 0, 0 },
        { 2, 2, 0, false, 2, 4 },   // a pass a caustic layer, the caustic pass, the colour-map pass
    };
    for (const auto& c : cases) {
        // The plain layers take the low bits and the caustic ones the bits right above, so the
        // first caustic layer is c.plain. Two of each give 0b1100 | 0b0011 = 0x0F: layers 0 and 1
        // plain, 2 and 3 caustic.
        const int mask = ((1 << c.caustic) - 1) << c.plain | ((1 << c.plain) - 1);
        const tLayerPasses p = LayerPasses(c.stages, LayerLists(uint32_t(mask), 1, c.plain, c.caustic), c.fog, 0x808080);
        EXPECT_EQ(p.m_nPlan, c.plan) << c.stages << " stages, " << c.caustic << " + " << c.plain;
        EXPECT_EQ(p.m_nPasses, c.passes) << c.stages << " stages, " << c.caustic << " + " << c.plain;
    }
}

TEST(BlendTerPasses, EightStagesDrawThreePlainLayersInOnePass)
{
    // Three layers at a mask and a detail stage each take six stages, and the colour map takes the
    // seventh, so eight stages are enough for one pass.
    const tLayerPasses p = LayerPasses(8, LayerLists(0x7, 0, -1, 0), true, 0x808080);
    std::vector<eStageKind> kinds;
    // Starts at -1 so that a plan without a STEP_END fails the last check.
    int end = -1;
    for (const tStep& s : p.m_Steps) {
        if (s.m_eOp == STEP_STAGE) {
            // Stages have to come in order from 0 without gaps. kinds is not cleared between
            // passes, so this holds only while the steps form a single pass.
            EXPECT_EQ(s.m_nStage, kinds.size());
            kinds.push_back(s.m_eKind);
        }
        if (s.m_eOp == STEP_END)
            end = s.m_nStage;
    }
    const std::vector<eStageKind> expected = { KIND_MASK0, KIND_DETAIL1, KIND_MASK, KIND_DETAIL,
                                               KIND_MASK, KIND_DETAIL, KIND_COLORMAP };
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(end, 7) << "stage 7 is turned off";
}

TEST(BlendTerPasses, EveryPassHoldsWhatThePlanCounted)
{
    // Covers each split of up to eight layers: 45 pairs of caustic and plain, times 7 stage
    // counts, times fog on and off, 630 plans in all.
    for (int stages = 2; stages <= 8; ++stages)
        for (int caustic = 0; caustic <= 8; ++caustic)
            for (int plain = 0; caustic + plain <= 8; ++plain)
                for (bool fog : { false, true }) {
                    const uint32_t mask = (1u << (caustic + plain)) - 1;
                    const tLayerPasses p = LayerPasses(stages, LayerLists(mask, 1, plain, caustic), fog, 0x404040);
                    const std::string where = std::to_string(stages) + " stages, " + std::to_string(caustic)
                                              + " caustic and " + std::to_string(plain) + " plain layers, fog "
                                              + std::to_string(fog);
                    EXPECT_EQ(p.m_nPasses, PlanPasses(p.m_nPlan, stages, caustic, plain, fog)) << where;
                    int layers = 0, lastFogColour = -1;
                    for (const tStep& s : p.m_Steps) {
                        if (s.m_eOp == STEP_STAGE) {
                            EXPECT_LT(s.m_nStage, stages) << where;
                            // A layer is counted by its detail stage, of either kind; mask and
                            // colour-map stages add nothing.
                            layers += s.m_eKind == KIND_DETAIL1 || s.m_eKind == KIND_DETAIL;
                        }
                        if (s.m_eOp == STEP_STATE && s.m_nArg == RSI_FOGCOLOR)
                            lastFogColour = int(s.m_dwValue);
                    }
                    EXPECT_EQ(layers, caustic + plain) << where;
                    // Passes after the first may change the fog colour, so the last value written
                    // must be the caller's. With one pass or no fog, nothing is asked of it.
                    if (fog && p.m_nPasses > 1) {
                        EXPECT_EQ(lastFogColour, 0x404040) << where << ": the fog colour comes back";
                    }
                }
}

} // namespace
