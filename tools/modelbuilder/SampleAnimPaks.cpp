#include "tools/modelbuilder/SampleAnimPaks.h"

#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelDef.h"
#include "tools/modelbuilder/ModelBuilder.h"
#include "tools/modelbuilder/SampleModels.h"
#include "tools/modelbuilder/SampleSpecs.h"

namespace tools {

namespace {

constexpr uint32_t kPoolSize = 16384;

struct tPakAnimSpec
{
    uint16_t m_wList;  // the part index
    const char* m_pszName;
    float m_fLength;
    uint8_t m_bLoop;
    tVect3 m_vVelocity;
    float m_fDegrees;  // every bone of the part turns this far about the axis
    int m_nBase;       // position in its list of the animation whose controls it shares; -1: none
    tVect3 m_vAxis = tVect3(0, 1, 0);
    float m_fFrom = 0.0f;  // the angle at the start
};

struct tPakSpec
{
    const char* m_pszName;
    std::vector<tPakAnimSpec> m_Anims;
};

// Animations of the names of the states the angler's scripts enter, one on each
// list from first to last; the ones a state passes through on its way play once.
void AddStateAnims(std::vector<tPakAnimSpec>& anims, std::initializer_list<const char*> names, uint16_t first,
                   uint16_t last, float length)
{
    for (const char* name : names) {
        const uint8_t loop = std::string_view(name).rfind("Enter", 0) == 0 ? 0 : 1;
        for (uint16_t list = first; list <= last; list++)
            anims.push_back({ list, name, length, loop, { 0, 0, 0 }, 5.0f + 5.0f * list, -1 });
    }
}

const std::vector<tPakSpec>& Specs()
{
    static const std::vector<tPakSpec> specs = [] {
        std::vector<tPakSpec> paks = {
            { "game.ap",
              { { 0, "run", 0.8f, 1, { 0, 0, 3.0f }, 30.0f, -1 },
                { 0, "jog", 1.1f, 1, { 0, 0, 2.0f }, 0, 0 },
                { 1, "cast", 1.5f, 0, { 0, 0, 0 }, 45.0f, -1 },
                { 1, "reel", 1.0f, 1, { 0, 0, 0 }, 10.0f, -1 },
                { 2, "grip", 0.5f, 0, { 0, 0, 0 }, 15.0f, -1 },
                { 3, "look", 2.0f, 1, { 0, 0, 0 }, 25.0f, -1 } } },
            { "boat.ap",
              { { 0, "sit", 2.0f, 1, { 0, 0, 0 }, 2.0f, -1 },
                { 1, "drive", 2.0f, 1, { 0, 0, 0 }, 8.0f, -1 },
                { 1, "steer", 1.0f, 1, { 0, 0, 0 }, 0, 0 },
                { 2, "throttle", 1.0f, 1, { 0, 0, 0 }, 12.0f, -1 },
                { 3, "lookout", 2.0f, 1, { 0, 0, 0 }, 6.0f, -1 } } },
            { "guide.ap",
              { { 0, "stand", 2.0f, 1, { 0, 0, 0 }, 2.0f, -1 },
                { 1, "point", 1.0f, 0, { 0, 0, 0 }, 35.0f, -1 },
                { 1, "wave", 1.2f, 1, { 0, 0, 0 }, 0, 0 },
                { 2, "hold", 1.0f, 1, { 0, 0, 0 }, 5.0f, -1 },
                { 3, "nod", 1.0f, 0, { 0, 0, 0 }, 15.0f, -1 } } },
            { "walk.ap",
              { { 0, "stroll", 1.2f, 1, { 0, 0, 1.0f }, 18.0f, -1 },
                { 0, "amble", 1.6f, 1, { 0, 0, 0.7f }, 0, 0 } } },
            { "early.ap", { { 0, "step", 1.0f, 0, { 0, 0, 0.5f }, 12.0f, -1 } } },
            // The record photos' pose of the angler holding up a bass.
            { "menu.ap", {} },
        };
        AddStateAnims(paks[5].m_Anims, { "lbass_foto_1" }, 0, 3, 2.0f);
        AddStateAnims(paks[0].m_Anims, { "IdleStart", "Fishing", "Catch", "EnterFighting", "TurnLeft", "TurnRight" }, 0, 3,
                      1.0f);
        // On every part too: the legs, the head and the guide's hand follow the torso's animation.
        AddStateAnims(paks[0].m_Anims, { "EnterCasting", "CastingArcade", "EnterFishing" }, 0, 3, 0.5f);
        // The cast: the torso swings the arm from behind the shoulder to ahead and below,
        // its pose following the hand; the other parts keep a pose of their own.
        for (uint16_t list : { 0, 2, 3 })
            paks[0].m_Anims.push_back({ list, "Casting", 0.5f, 1, { 0, 0, 0 }, 5.0f + 5.0f * list, -1 });
        paks[0].m_Anims.push_back({ 1, "Casting", 0.5f, 0, { 0, 0, 0 }, 65.0f, -1, { 1, 0, 0 }, -45.0f });
        // The holds of a landed fish reach the torso's following parts as well, played once.
        for (const char* hold : { "capture1", "capture2", "capture3" })
            for (uint16_t list : { 0, 2, 3 })
                paks[0].m_Anims.push_back({ list, hold, 2.0f, 0, { 0, 0, 0 }, 5.0f + 5.0f * list, -1 });
        AddStateAnims(paks[1].m_Anims, { "Drive", "Sit", "GuideOn", "GuideOff" }, 0, 3, 1.0f);
        return paks;
    }();
    return specs;
}

// The bones each part of the sample human gathers: an animation has a control slot per bone.
std::vector<uint16_t> HumanPartBones()
{
    cModelDef def;
    BuildSampleModel("human", def);
    std::vector<uint16_t> counts;
    for (uint16_t i = 0; i < def.GetPartCount(); i++)
        counts.push_back(def.GetPart(i)->m_wBoneCount);
    return counts;
}

} // namespace

const std::vector<std::string>& SampleAnimPakNames()
{
    static const std::vector<std::string> names = SpecNames(Specs());
    return names;
}

void BuildSampleAnimPak(const std::string& name, cModelAnimPak& pak)
{
    const tPakSpec* spec = FindSpec(Specs(), name);
    if (!spec)
        throw std::invalid_argument("no sample animation pak " + name);
    pak.SetName(spec->m_pszName);
    // Before the builder: the human's own builder leaves no owner of model data current.
    const std::vector<uint16_t> partBones = HumanPartBones();
    cModelBuilder builder(pak, kPoolSize);
    for (const tPakAnimSpec& a : spec->m_Anims) {
        const uint16_t bones = a.m_wList < partBones.size() ? partBones[a.m_wList] : 0;
        cModelAnimBone* base = a.m_nBase >= 0 ? pak.GetAnim(a.m_wList, uint16_t(a.m_nBase))->AsBone() : nullptr;
        pak.AddAnim(a.m_wList, BuildSampleAnim(builder, a, bones, base));
    }
}

} // namespace tools
