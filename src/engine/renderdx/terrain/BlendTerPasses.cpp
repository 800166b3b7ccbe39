/*
 * Turns a layer mask and a stage count into a flat list of render steps without touching a device.
 * LayerLists sorts the layers, ChoosePlan compares the pass counts from PlanPasses, and
 * LayerPasses drives a cPassBuilder through the chosen plan: caustic layers, caustic, plain
 * layers, colour map, fog. The builder must split passes just as PlanPasses counts them, so a
 * change to one calls for the same change in the other. OneFragmentAPass then rewrites the
 * finished list with stencil states.
 */
#include "engine/renderdx/terrain/BlendTerPasses.h"

#include <algorithm>
#include <vector>

#include "engine/render/tables/RenderStates.h"
#include "platform/gfx/GfxTypes.h"

namespace blendter {

namespace {

using namespace platform::gfx;

// m_nRc and m_nRn are the stages kept free in a pass of caustic or plain layers; m_nXc, m_nXm and
// m_nXf are 1 when the caustic, the colour map or the fog takes a pass of its own.
struct tPlanShape
{
    int m_nRc, m_nRn, m_nXc, m_nXm, m_nXf;
};
// Plan 0 puts caustic and colour map into the layer passes, plan 1 moves the colour map and fog
// out, and plan 2 moves out the caustic as well.
constexpr tPlanShape kPlans[3] = { { 2, 1, 0, 0, 0 }, { 1, 0, 0, 1, 1 }, { 0, 0, 1, 1, 1 } };

int CeilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

// Builds the steps of one call, keeping the open pass's next stage s and the passes drawn p.
class cPassBuilder
{
public:
    // The plan and the output are held by reference, so both must outlive the builder.
    cPassBuilder(int stages, const tPlanShape& plan, bool fog, uint32_t fogColour, tLayerPasses& out)
        : m_nN(stages), m_Plan(plan), m_bFog(fog), m_dwFogColour(fogColour), m_Out(out)
    {
    }

    void State(int index, uint32_t value) { m_Out.m_Steps.push_back({ STEP_STATE, KIND_MASK0, 0, index, value }); }
    void Stage(eStageKind kind, int layer = -1)
    {
        m_Out.m_Steps.push_back({ STEP_STAGE, kind, uint8_t(m_nS), layer, 0 });
        ++m_nS;
    }
    void EndPass()
    {
        m_Out.m_Steps.push_back({ STEP_END, KIND_MASK0, uint8_t(m_nS), 0, 0 });
        // When fog has its own pass at the end, the layer passes must be drawn without it, or it
        // would be applied twice.
        if (m_bFog && m_Plan.m_nXf)
            State(RSI_FOGENABLE, 0);
        Draw();
    }
    void Draw()
    {
        // An added pass of layers alone adds nothing where their masks are 0; any other pass covers all.
        const int32_t layers = m_nP > 0 ? int32_t(m_dwPassLayers) : 0;
        m_Out.m_Steps.push_back({ STEP_DRAW, KIND_MASK0, 0, layers, 0 });
        ++m_nP;
        ++m_Out.m_nPasses;
        m_nS = 0;
        m_dwPassLayers = 0;
    }
    // Needed once, before the second pass: depth is already written, and black fog lets added
    // passes fade out without adding the fog colour again.
    void AdditiveSwitch()
    {
        State(RSI_ZWRITEENABLE, 0);
        State(RSI_ALPHABLENDENABLE, 1);
        State(RSI_SRCBLEND, D3DBLEND_ONE);
        State(RSI_DESTBLEND, D3DBLEND_ONE);
        if (m_bFog)
            State(RSI_FOGCOLOR, 0);
    }
    void AddLayer(int layer, bool caustic)
    {
        const int reserved = caustic ? m_Plan.m_nRc : m_Plan.m_nRn;
        // A layer takes two stages, mask and detail, on top of the reserved ones. With 8 stages
        // and 1 reserved the limit is 5: layers start at stages 0, 2 and 4, and the fourth, at 6,
        // closes the pass first with the stages its plan keeps inside.
        if (m_nS > m_nN - reserved - 2) {
            if (caustic && !m_Plan.m_nXc)
                Stage(KIND_CAUSTIC);
            if (!m_Plan.m_nXm)
                Stage(KIND_COLORMAP);
            EndPass();
        }
        if (m_nS == 0 && m_nP == 1)
            AdditiveSwitch();
        Stage(m_nS == 0 ? KIND_MASK0 : KIND_MASK, layer);
        Stage(m_nS == 1 ? KIND_DETAIL1 : KIND_DETAIL, layer);
        m_dwPassLayers |= 1u << layer;
    }
    void FinishCaustics()
    {
        // The open pass stays open here, so plain layers can still use its remaining stages, after
        // the caustic and therefore untouched by it.
        if (!m_Plan.m_nXc) {
            Stage(KIND_CAUSTIC);
            return;
        }
        EndPass();
        if (m_nP == 1)
            AdditiveSwitch();
        Stage(KIND_CAUSTIC_PASS);
        State(RSI_ALPHABLENDENABLE, 1);
        // Source times destination plus destination times source: the frame is multiplied by twice
        // the caustic. Afterwards the blend returns to plain adding for the layers that follow.
        State(RSI_SRCBLEND, D3DBLEND_DESTCOLOR);
        State(RSI_DESTBLEND, D3DBLEND_SRCCOLOR);
        EndPass();
        State(RSI_SRCBLEND, D3DBLEND_ONE);
        State(RSI_DESTBLEND, D3DBLEND_ONE);
    }
    void FinishColourMap()
    {
        // Reached when there are no layers: every plan then costs 0, plan 0 is taken, and nothing
        // is drawn.
        if (m_nS == 0 && !m_Plan.m_nXm)
            return;
        if (m_nS != 0 && m_Plan.m_nXm)
            EndPass();
        if (m_nP == 1)
            State(RSI_ZWRITEENABLE, 0);
        State(RSI_ALPHABLENDENABLE, 1);
        if (m_nS != 0) {
            State(RSI_SRCBLEND, D3DBLEND_ONE);
            // The very first pass replaces what is in the frame; a later one adds to it.
            State(RSI_DESTBLEND, m_nP == 0 ? D3DBLEND_ZERO : D3DBLEND_ONE);
        } else {
            State(RSI_SRCBLEND, D3DBLEND_DESTCOLOR);
            State(RSI_DESTBLEND, D3DBLEND_SRCCOLOR);
        }
        Stage(m_nS != 0 ? KIND_COLORMAP : KIND_COLORMAP_PASS);
        m_Out.m_Steps.push_back({ STEP_END, KIND_MASK0, uint8_t(m_nS), 0, 0 });
        if (m_nP != 0 && m_bFog && m_Plan.m_nXf)
            State(RSI_FOGENABLE, 0);
        Draw();
    }
    void FinishFog()
    {
        if (!m_bFog)
            return;
        if (m_Plan.m_nXf) {
            // The fog is laid over the finished picture by its alpha, relying on the blending that
            // FinishColourMap switched on.
            State(RSI_TEXTUREFACTOR, m_dwFogColour);
            State(RSI_SRCBLEND, D3DBLEND_SRCALPHA);
            State(RSI_DESTBLEND, D3DBLEND_INVSRCALPHA);
            Stage(KIND_FOG);
            m_Out.m_Steps.push_back({ STEP_END, KIND_MASK0, uint8_t(m_nS), 0, 0 });
            Draw();
        }
        // With more than one pass AdditiveSwitch has set the fog colour to black, so the real one
        // is put back.
        if (m_nP > 1)
            State(RSI_FOGCOLOR, m_dwFogColour);
    }

private:
    int m_nN;
    const tPlanShape& m_Plan;
    bool m_bFog;
    uint32_t m_dwFogColour;
    tLayerPasses& m_Out;
    int m_nS = 0;
    int m_nP = 0;
    uint32_t m_dwPassLayers = 0;
};

constexpr uint32_t kStencilKeep = 1;
constexpr uint32_t kStencilZero = 2;
constexpr uint32_t kStencilReplace = 3;

// Every pass after the first takes one fragment a pixel. Far off, a farther triangle of the batch
// can lie within one step of the depth buffer of the nearer one in front of it; both pass the
// depth test, and an added pass would add its layer there twice. The first pass sets all eight
// stencil bits where it draws; added pass k takes only pixels whose bit k - 1 is set and clears
// it. Passes past the eighth and a depth buffer without stencil take every fragment, as before.
void OneFragmentAPass(tLayerPasses& out)
{
    if (out.m_nPasses < 2)
        return;
    std::vector<tStep> steps;
    const auto state = [&steps](int index, uint32_t value) {
        steps.push_back({ STEP_STATE, KIND_MASK0, 0, index, value });
    };
    state(RSI_STENCILENABLE, 1);
    state(RSI_STENCILFAIL, kStencilKeep);
    state(RSI_STENCILZFAIL, kStencilKeep);
    state(RSI_STENCILFUNC, D3DCMP_ALWAYS);
    state(RSI_STENCILREF, 0xFF);
    state(RSI_STENCILMASK, 0xFF);
    state(RSI_STENCILWRITEMASK, 0xFF);
    state(RSI_STENCILPASS, kStencilReplace);
    int pass = 0;
    for (const tStep& step : out.m_Steps) {
        if (step.m_eOp == STEP_DRAW && pass > 0) {
            // pass counts the draws already copied, so the second draw has pass 1 and takes bit
            // 0x01, and the ninth has pass 8 and takes 0x80. Reference, mask and write mask all
            // hold that one bit, which leaves the bits of later passes alone.
            const uint32_t bit = pass <= 8 ? 1u << (pass - 1) : 0;
            if (pass == 1)
                state(RSI_STENCILFUNC, D3DCMP_EQUAL);
            if (bit) {
                state(RSI_STENCILREF, bit);
                state(RSI_STENCILMASK, bit);
                state(RSI_STENCILWRITEMASK, bit);
                state(RSI_STENCILPASS, kStencilZero);
            } else if (pass == 9) {
                state(RSI_STENCILENABLE, 0);
            }
        }
        steps.push_back(step);
        pass += step.m_eOp == STEP_DRAW ? 1 : 0;
    }
    state(RSI_STENCILENABLE, 0);
    out.m_Steps.swap(steps);
}

} // namespace

tLayerLists LayerLists(uint32_t layerMask, int drawCaustics, int firstCaustic, int causticLayers)
{
    tLayerLists lists;
    const bool caustics = drawCaustics && firstCaustic != -1;
    // With caustics on, plain layers end where the caustic range starts, and layers past that
    // range go in neither list: mask 0xFF, first 5 and count 2 give plain 0..4 and caustic 5 and
    // 6.
    const int plainEnd = caustics ? std::clamp(firstCaustic, 0, kLayers) : kLayers;
    for (int i = 0; i < plainEnd; ++i)
        if (layerMask & (1u << i))
            lists.m_anPlain[lists.m_nPlain++] = i;
    if (causticLayers != 0 && drawCaustics && firstCaustic >= 0) {
        // The sum is made in 64 bits so that a huge count cannot overflow.
        const int64_t end = std::min<int64_t>(int64_t(firstCaustic) + causticLayers, kLayers);
        for (int64_t i = firstCaustic; i < end; ++i)
            if (layerMask & (1u << i))
                lists.m_anCaustic[lists.m_nCaustic++] = int(i);
    }
    return lists;
}

int PlanPasses(int plan, int stages, int caustic, int plain, bool fog)
{
    const tPlanShape& p = kPlans[plan];
    const int cc = (stages - p.m_nRc) / 2, cn = (stages - p.m_nRn) / 2;
    int count = 0, spare = 0;
    if (caustic > 0) {
        if (cc <= 0)
            return kNoPlan;
        count = CeilDiv(caustic, cc) + p.m_nXc;
        // A partly filled last caustic pass has room for plain layers. With 8 stages, plan 0, 4
        // caustic and 3 plain layers: two caustic passes, the second with 4 spare stages for two
        // plain layers, and a third pass for the last one.
        if (!p.m_nXc && caustic % cc)
            spare = stages - 2 * (caustic % cc) - p.m_nRc;
    }
    const int rest = plain - spare / 2;
    if (rest > 0) {
        if (cn <= 0)
            return kNoPlan;
        count += CeilDiv(rest, cn);
    }
    // The colour map and the fog finish whatever layers were drawn, caustic ones alone too.
    if (caustic + plain > 0)
        count += p.m_nXm + (fog ? p.m_nXf : 0);
    return count;
}

// For 4 stages, 4 plain layers and no fog the plans need 4, 3 and 3 passes, so plan 1 wins; with
// fog all need 4 and plan 0 stays. kNoPlan loses to any real count, and plan 2 can hold a layer
// from 2 stages up.
int ChoosePlan(int stages, int caustic, int plain, bool fog)
{
    int best = 0;
    for (int plan = 1; plan < 3; ++plan)
        if (PlanPasses(plan, stages, caustic, plain, fog) < PlanPasses(best, stages, caustic, plain, fog))
            best = plan;
    return best;
}

tLayerPasses LayerPasses(int stages, const tLayerLists& layers, bool fog, uint32_t fogColour)
{
    tLayerPasses out;
    if (stages < 4) {
        out.m_Steps.push_back({ STEP_STATE, KIND_MASK0, 0, RSI_ALPHATESTENABLE, 1 });
        out.m_Steps.push_back({ STEP_STATE, KIND_MASK0, 0, RSI_ALPHAREF, 0 });
        out.m_Steps.push_back({ STEP_STATE, KIND_MASK0, 0, RSI_ALPHAFUNC, D3DCMP_GREATER });
    } else {
        out.m_Steps.push_back({ STEP_STATE, KIND_MASK0, 0, RSI_ALPHATESTENABLE, 0 });
    }
    out.m_nPlan = ChoosePlan(stages, layers.m_nCaustic, layers.m_nPlain, fog);
    cPassBuilder b(stages, kPlans[out.m_nPlan], fog, fogColour, out);
    // Caustic layers go first, because the caustic must multiply them alone, before any plain
    // layer is added.
    for (int i = 0; i < layers.m_nCaustic; ++i)
        b.AddLayer(layers.m_anCaustic[i], true);
    if (layers.m_nCaustic > 0)
        b.FinishCaustics();
    for (int i = 0; i < layers.m_nPlain; ++i)
        b.AddLayer(layers.m_anPlain[i], false);
    b.FinishColourMap();
    b.FinishFog();
    // Runs last because it needs the final pass count and every draw step in place.
    OneFragmentAPass(out);
    return out;
}

} // namespace blendter
