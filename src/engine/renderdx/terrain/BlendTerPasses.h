#pragma once
// The layer mode of the blended-terrain drawing as a pure function: the present
// layers split into caustic and plain ones, the pass plan with the fewest passes
// for the usable stages, and the passes as a list of steps the drawing plays on
// the device.
// - Layers are 0..7: mask bits 8 and up are ignored, and the caustic range is
//   held to layers 0..7 (a first caustic layer below 0 takes none).
// - The picture: (caustic layers' mask x detail) x 2 x caustic, plus the plain
//   layers' mask x detail, the whole x 2 x colour map, then fogged; passes after
//   the first are added into the frame.
// - Passes after the first take one fragment a pixel through the stencil: a farther
//   triangle that ties in depth with a nearer one does not add a layer twice.

#include <cstdint>
#include <vector>

namespace blendter {

constexpr int kLayers = 8;
constexpr int kNoPlan = 65535;

struct tLayerLists
{
    int m_anCaustic[kLayers];
    int m_nCaustic = 0;
    int m_anPlain[kLayers];
    int m_nPlain = 0;
};

tLayerLists LayerLists(uint32_t layerMask, int drawCaustics, int firstCaustic, int causticLayers);

// Passes of plan 0, 1 or 2 for n usable stages (at least 2); kNoPlan when it cannot hold a layer.
// The colour-map and fog passes of plans 1 and 2 are counted whenever a layer is drawn,
// also when every layer is a caustic one.
int PlanPasses(int plan, int stages, int caustic, int plain, bool fog);
// The plan with the fewest passes, the lower on a tie.
int ChoosePlan(int stages, int caustic, int plain, bool fog);

enum eStageKind : uint8_t
{
    KIND_MASK0,
    KIND_MASK,
    KIND_DETAIL1,
    KIND_DETAIL,
    KIND_CAUSTIC,
    KIND_CAUSTIC_PASS,
    KIND_COLORMAP,
    KIND_COLORMAP_PASS,
    KIND_FOG,
    KIND_CLIP_COLORMAP,
    KIND_CLIP_RAMP,
};

enum eStepOp : uint8_t
{
    STEP_STATE,   // render-state index m_nArg, value m_dwValue
    STEP_STAGE,   // stage m_nStage of kind m_eKind for layer m_nArg
    STEP_END,     // end of the stages after stage m_nStage - 1
    STEP_DRAW,    // m_nArg: bit i for layer i when the pass adds nothing outside those layers' masks, else 0
};

struct tStep
{
    eStepOp m_eOp;
    eStageKind m_eKind;
    uint8_t m_nStage;
    int32_t m_nArg;
    uint32_t m_dwValue;
};

struct tLayerPasses
{
    int m_nPlan = 0;
    int m_nPasses = 0;   // draws among the steps
    std::vector<tStep> m_Steps;
};

// The passes of the layer mode; fogColour is the renderer's, used when fog is on.
tLayerPasses LayerPasses(int stages, const tLayerLists& layers, bool fog, uint32_t fogColour);

} // namespace blendter
