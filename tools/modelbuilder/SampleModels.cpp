#include "tools/modelbuilder/SampleModels.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/anim/Bone.h"
#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/anim/bones/BoneParam.h"
#include "engine/anim/bones/BoneSound.h"
#include "engine/anim/bones/BoneTarget.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelDataPool.h"
#include "engine/model/ModelDef.h"
#include "tools/modelbuilder/ModelBuilder.h"
#include "tools/modelbuilder/ParticleSkeleton.h"
#include "tools/modelbuilder/SampleSpecs.h"

namespace tools {

namespace {

constexpr uint32_t kPoolSize = 16384;

struct tBoneSpec
{
    const char* m_pszName;
    const char* m_pszKind;  // model class of the bone
    int m_nParent;          // index in the list, -1 for the root
    tVect3 m_vPos;          // from the parent
    float m_fHalf;          // half the edge of its box; 0 for a tag without one
    tVect3 m_vAngles = g_vZero;  // pitch, yaw, roll from the parent, in degrees
};

// A place of a camera tag on its way, evenly in time, and the point it looks at: both
// from its parent.
struct tCameraKey
{
    tVect3 m_vPos;
    tVect3 m_vLookAt;
};

struct tAnimSpec
{
    const char* m_pszName;
    float m_fLength;
    uint8_t m_bLoop;
    tVect3 m_vVelocity;
    float m_fDegrees;  // every bone of the part turns this far about the vertical
    // When given: the part's first bone turns through these angles instead, the others keep still.
    std::vector<float> m_Yaws = {};
    // When given: the part's "Camera" tag moves through these places instead, the others keep still.
    std::vector<tCameraKey> m_CameraPath = {};
};

struct tPartSpec
{
    const char* m_pszName;
    const char* m_pszBase;
    const char* m_pszBsm;  // null: none
    std::vector<tAnimSpec> m_Anims;
    const char* m_pszClass = "ModelPart";
    std::vector<std::pair<const char*, const char*>> m_Keys = {};  // further keys and their values
};

struct tModelSpec
{
    const char* m_pszName;
    std::vector<tBoneSpec> m_Bones;
    std::vector<tPartSpec> m_Parts;
    std::vector<tParticleLink> m_Links = {};  // the physics skeleton's; none without
};

// Where a hanging arm's forearm starts from its shoulder: down the side, a little out.
const tVect3 kHangingLeft(-0.08f, -0.29f, 0.02f);
// Where the rod's hand is from its shoulder: the arm's length down, ahead and a little out.
const tVect3 kHoldingRight(0.08f, -0.21f, 0.2f);
// The grip from the hand: on along the arm, the rest of the limb's length.
const tVect3 kGripRight(0.013f, -0.035f, 0.033f);

// The angler's and the guide's body; the part classes differ only in the torso's.
std::vector<tBoneSpec> HumanBones()
{
    return
        { { "human", "Bone", -1, { 0, 0, 0 }, 0 },
          { "Bip", "BoneBipBody", 0, { 0, 1.0f, 0 }, 0.15f },
          { "thigh_l", "Bone", 1, { -0.1f, -0.05f, 0 }, 0.1f },
          { "calf_l", "Bone", 2, { 0, -0.45f, 0 }, 0.08f },
          { "thigh_r", "Bone", 1, { 0.1f, -0.05f, 0 }, 0.1f },
          { "calf_r", "Bone", 4, { 0, -0.45f, 0 }, 0.08f },
          { "spine", "BoneSpine", 1, { 0, 0.2f, 0 }, 0.18f },
          { "head", "Bone", 6, { 0, 0.5f, 0 }, 0.12f },
          // The right arm holds the rod: down and ahead of the shoulder, the hand before the hip.
          { "arm_r", "Bone", 6, { 0.2f, 0.4f, 0 }, 0.07f },
          { "hand_r", "Bone", 8, kHoldingRight, 0.05f },
          // The hand's tags glide back to their stored places after any animation.
          { "hcapture", "BoneBlender", 9, kGripRight, 0 },
          // The rod's length runs along its x axis: up, ahead and out over the water.
          { "hrod", "BoneBlender", 9, kGripRight, 0, { -20.0f, -90.0f, 45.0f } },
          // The grip the hand reaches for: the end of the limb from the arm over the hand.
          { "hgrip", "ModBoneLimbTarget", 9, kGripRight, 0 },
          // The left hand's tag, where the record photos hang the fish.
          { "BipLHand", "Bone", 6, { -0.3f, 0.35f, 0.1f }, 0 },
          // The left arm, hanging down the side.
          { "arm_l", "Bone", 6, { -0.2f, 0.4f, 0 }, 0.07f },
          { "hand_l", "Bone", 14, kHangingLeft, 0.05f } };
}

// The left arm and the feet for a body cut short of the right hand's tags; the feet of
// the game's humans are their step bones.
void AddLimbBones(std::vector<tBoneSpec>& bones, bool feet)
{
    const int spine = 6, armL = int(bones.size());
    bones.push_back({ "arm_l", "Bone", spine, { -0.2f, 0.4f, 0 }, 0.07f });
    bones.push_back({ "hand_l", "Bone", armL, kHangingLeft, 0.05f });
    if (feet) {
        bones.push_back({ "foot_l", "Bone", 3, { 0, -0.45f, 0.05f }, 0.05f });
        bones.push_back({ "foot_r", "Bone", 5, { 0, -0.45f, 0.05f }, 0.05f });
    }
}

std::vector<tPartSpec> HumanParts(const char* torsoClass)
{
    return { { "legs", "Bip", "cAnglerLegs",
               { { "idle", 2.0f, 1, { 0, 0, 0 }, 2.0f }, { "walk", 1.0f, 1, { 0, 0, 1.4f }, 20.0f } }, "HumanLegsC" },
             // The holds of a landed fish, by its size class.
             { "torso", "spine", torsoClass,
               { { "idle", 2.0f, 1, { 0, 0, 0 }, 3.0f },
                 { "capture1", 2.0f, 0, { 0, 0, 0 }, 12.0f },
                 { "capture2", 2.0f, 0, { 0, 0, 0 }, 24.0f },
                 { "capture3", 2.0f, 0, { 0, 0, 0 }, 36.0f } },
               "HumanTorsoC",
               { { "yaw", "spine" }, { "pitch", "spine" } } },
             { "hand", "hand_r", "cAnglerHand", { { "idle", 1.0f, 1, { 0, 0, 0 }, 5.0f } }, "HumanHandC" },
             { "Head", "head", "cAnglerHead", { { "idle", 2.0f, 1, { 0, 0, 0 }, 4.0f } }, "HumanHeadC" } };
}

// The menus' angler: the body without the game's bone kinds and tags, standing idle.
std::vector<tBoneSpec> MenuHumanBones()
{
    std::vector<tBoneSpec> bones = HumanBones();
    bones.resize(10);  // down to the right hand
    AddLimbBones(bones, true);
    for (tBoneSpec& bone : bones)
        bone.m_pszKind = "Bone";
    return bones;
}

// The menu scene's camera rig: "Camera" rides "orbit", which part 0 swings about the
// vertical, 4 m out and 1.2 m up, looking back at the rig's middle; the angler, the
// rod and the lure hang at the still tags "dchar", "drod" and "dlure". The focus
// animations "human1" to "human5" turn the orbit from about where each rotation
// point leaves it back to face the angler.
tModelSpec MenuCameraSpec()
{
    std::vector<tAnimSpec> anims = { { "cam_anim", 24.0f, 1, { 0, 0, 0 }, 0.0f, { 0.0f, 25.0f, 0.0f, -25.0f, 0.0f } } };
    static const char* const kFocus[] = { "human1", "human2", "human3", "human4", "human5" };
    const float from[] = { 10.0f, 25.0f, 0.0f, -10.0f, -25.0f };
    for (int i = 0; i < 5; i++)
        anims.push_back({ kFocus[i], 2.0f, 0, { 0, 0, 0 }, 0.0f, { from[i], 0.0f } });
    return { "menucam",
             { { "menucam", "Bone", -1, { 0, 0, 0 }, 0 },
               { "orbit", "Bone", 0, { 0, 0, 0 }, 0 },
               // Aside of the angler: he shows left of the pages, clear of their titles.
               { "Camera", "Bone", 1, { 1.1f, 1.2f, -4.0f }, 0 },
               { "dchar", "Bone", 0, { 0, 0, 0 }, 0 },
               { "drod", "Bone", 0, { -0.35f, 1.1f, -0.3f }, 0, { 0, 90.0f, 35.0f } },
               { "dlure", "Bone", 0, { -0.6f, 0.05f, -2.2f }, 0 } },
             { { "orbit", "orbit", nullptr, anims } } };
}

// A walking human of legs and torso alone: its legs move the body by the playing
// animation's root velocity, for the level's characters that follow and hide.
std::vector<tBoneSpec> WalkerBones()
{
    std::vector<tBoneSpec> bones = HumanBones();
    bones.resize(8);  // down to the head: no hand, so no tags
    // Arms of their own, without the hand's tags.
    bones.push_back({ "arm_r", "Bone", 6, { 0.2f, 0.4f, 0 }, 0.07f });
    bones.push_back({ "hand_r", "Bone", 8, { -kHangingLeft.x, kHangingLeft.y, kHangingLeft.z }, 0.05f });
    AddLimbBones(bones, true);
    return bones;
}

std::vector<tPartSpec> WalkerParts()
{
    return { { "legs", "Bip", "cAiWalkerLegs",
               { { "idle", 2.0f, 1, { 0, 0, 0 }, 2.0f },
                 { "walk", 1.0f, 1, { 0, 0, 1.4f }, 20.0f },
                 { "run", 0.6f, 1, { 0, 0, 3.0f }, 30.0f } },
               "HumanLegs",
               { { "legs_follow_limit", "60" } } },
             { "torso", "spine", "cAiWalkerTorso", { { "idle", 2.0f, 1, { 0, 0, 0 }, 3.0f } }, "HumanTorso",
               { { "yaw", "spine" }, { "pitch", "spine" } } } };
}

// The catch camera's way round the angler on the fishing place ("fisher"): 3 m off the
// side of his right hand, from ahead to abreast and a little behind, rising, looking a
// little down across the fish he holds up there: it shows below the middle of the view,
// clear of the guide's word, with the water off the boat's other side behind it.
std::vector<tCameraKey> CatchCameraPath()
{
    const tVect3 look(0.36f, 2.25f, 0.75f);
    return { { { 3.2f, 2.7f, 2.0f }, look }, { { 3.35f, 2.75f, 1.2f }, look }, { { 3.3f, 2.8f, 0.45f }, look } };
}

// A fish on the line: its body and spine, the hook's and the hand's places, and its part on
// the species' machine with the swim and the three moves of the landing.
tModelSpec GameFish(const char* name, const char* machine)
{
    return { name,
             { { "fish", "Bone", -1, { 0, 0, 0 }, 0.1f },
               { "spine", "Bone", 0, { 0, 0, -0.2f }, 0.08f },
               { "hooked", "Bone", 0, { 0, 0, 0.25f }, 0 },
               { "fcapture", "Bone", 0, { 0, 0.05f, 0 }, 0 } },
             { { "fish", "fish", machine,
                 { { "swim", 1.0f, 1, { 0, 0, 0.8f }, 15.0f },
                   { "capture1", 0.5f, 0, { 0, 0, 0 }, 30.0f },
                   { "capture2", 0.5f, 0, { 0, 0, 0 }, 40.0f },
                   { "capture3", 0.5f, 0, { 0, 0, 0 }, 50.0f } },
                 "FishPart" } } };
}

// A fish of the menus' guide and photos: the body swimming slowly in place or held up.
// The bones are named as the species' shape names its body and its tail.
tModelSpec MenuFish(const char* name, const char* body = "fish", const char* tail = "spine")
{
    return { name,
             { { body, "Bone", -1, { 0, 0, 0 }, 0.1f }, { tail, "Bone", 0, { 0, 0, -0.2f }, 0.08f } },
             { { body, body, nullptr,
                 { { "steadyslow", 2.0f, 1, { 0, 0, 0 }, 8.0f }, { "lbass_foto_1", 1.0f, 1, { 0, 0, 0 }, 4.0f } } } } };
}

const std::vector<tModelSpec>& Specs()
{
    static const std::vector<tModelSpec> specs = {
        { "boat",
          { { "boat", "Bone", -1, { 0, 0, 0 }, 1.0f },
            { "driver", "Bone", 0, { 0, 0.5f, -1.5f }, 0 },
            { "fisher", "Bone", 0, { 0, 0.5f, 1.0f }, 0 },
            // The guide's place, on the stern deck to starboard: beside the helm, and behind and
            // below the fishing camera, which sees the angler past no one.
            { "sit", "Bone", 0, { 0.7f, 0.5f, -1.5f }, 0 },
            { "helix", "Bone", 0, { 0, -0.3f, -2.0f }, 0.2f },
            { "Camera", "Bone", 0, { 0, 2.0f, -4.0f }, 0 },
            // The wake's cross-section at the stern: the side strip's two points, then
            // the wake strip's five from left to right.
            { "spriteL", "Bone", 0, { -0.9f, 0, -1.6f }, 0 },
            { "spriteR", "Bone", 0, { 0.9f, 0, -1.6f }, 0 },
            { "trailL2", "Bone", 0, { -0.8f, 0, -2.1f }, 0 },
            { "trailL1", "Bone", 0, { -0.4f, 0, -2.1f }, 0 },
            { "trail", "Bone", 0, { 0, 0, -2.1f }, 0 },
            { "trailR1", "Bone", 0, { 0.4f, 0, -2.1f }, 0 },
            { "trailR2", "Bone", 0, { 0.8f, 0, -2.1f }, 0 } },
          { { "boat", "boat", nullptr,
              { { "left&right", 2.0f, 1, { 0, 0, 0 }, 6.0f },
                { "turn", 1.0f, 1, { 0, 0, 0 }, 30.0f },
                // The camera animations of a landed fish, played once, longer for a larger one.
                { "capture1", 2.0f, 0, { 0, 0, 0 }, 0.0f, {}, CatchCameraPath() },
                { "capture2", 3.0f, 0, { 0, 0, 0 }, 0.0f, {}, CatchCameraPath() },
                { "capture3", 4.0f, 0, { 0, 0, 0 }, 0.0f, {}, CatchCameraPath() } } } } },
        { "human", HumanBones(), HumanParts("cAnglerTorso") },
        // The guide: the angler's body, with an upper body that casts by itself.
        { "guide", HumanBones(), HumanParts("cGuideTorso") },
        { "walker", WalkerBones(), WalkerParts() },
        { "mhuman", MenuHumanBones(), { { "body", "human", nullptr, { { "idle", 2.0f, 1, { 0, 0, 0 }, 3.0f } } } } },
        MenuCameraSpec(),
        // The menus' lure: the line's eye in front, no hooks to hang.
        { "mlure",
          { { "lure", "Bone", -1, { 0, 0, 0 }, 0.03f }, { "line", "Bone", 0, { 0, 0, 0.04f }, 0 } },
          { { "lure", "lure", nullptr, {} } } },
        { "lure",
          { { "lure", "Bone", -1, { 0, 0, 0 }, 0.03f },
            { "line", "Bone", 0, { 0, 0, 0.04f }, 0 },
            { "mass_center", "Bone", 0, { 0, 0, -0.01f }, 0 },
            { "mass_center1", "Bone", 0, { 0, 0, -0.02f }, 0 },
            { "tail", "Bone", 0, { 0, 0, -0.03f }, 0 },
            // The hooks hang from their eyes: each eye's x axis points down to its hook.
            { "hook01", "Bone", 0, { 0, -0.01f, 0.01f }, 0, { 0, 0, -90.0f } },
            { "hook04", "Bone", 5, { 0.02f, 0, 0 }, 0.005f },
            { "hook02", "Bone", 4, { 0, -0.01f, 0 }, 0, { 0, 0, -90.0f } },
            { "hook05", "Bone", 7, { 0.02f, 0, 0 }, 0.005f } },
          { { "lure", "lure", "cSampleBait", {} } },
          { { "hook01", "hook04", 0 }, { "hook02", "hook05", 0 } } },
        GameFish("fish", "cLbassFish"),
        // The fish of the menus: the lake's bass, swimming slowly in place or held up for a photo.
        MenuFish("mfish"),
        // The river's trout and walleye, with their own machines.
        GameFish("trout", "cTroutFish"),
        MenuFish("mtrout"),
        GameFish("walleye", "cWalleyeFish"),
        MenuFish("mwalleye"),
        // The guide's sunfish: every species the guide lists shows its model there.
        MenuFish("msunfish", "sunfish", "tail"),
        // The lake's surface: one bone, whose box its water stream gives.
        { "water", { { "water", "Bone", -1, { 0, 0, 0 }, 0 } }, { { "water", "water", nullptr, {} } } },
        { "rod",
          { { "rod", "Bone", -1, { 0, 0, 0 }, 0.02f },
            { "rod01", "Bone", 0, { 1.0f, 0, 0 }, 0 },
            { "tip", "Bone", 1, { 1.0f, 0, 0 }, 0 } },
          { { "rod", "rod", "cSampleRod", { { "bend", 1.0f, 0, { 0, 0, 0 }, 10.0f } } } },
          // Three particles along the rod's x axis; the hinges turn about its z axis.
          { { "rod", "rod01", 1 }, { "rod01", "tip", 1 } } },
        // The angler's rod: the line leaves it at "rod_line", its tip; three particles
        // along its x axis bend it.
        { "fishrod",
          { { "rod", "Bone", -1, { 0, 0, 0 }, 0.02f },
            { "rod01", "Bone", 0, { 1.0f, 0, 0 }, 0.01f },
            { "rod_line", "Bone", 1, { 1.0f, 0, 0 }, 0 } },
          { { "rod", "rod", "cSampleRod", {} } },
          { { "rod", "rod01", 1 }, { "rod01", "rod_line", 1 } } },
        // The tackle menus' rod: stiff, its length along z, the line's tip at its end.
        { "mrod",
          { { "rod", "Bone", -1, { 0, 0, 0 }, 0.02f }, { "rod_line", "Bone", 0, { 0, 0, 2.0f }, 0 } },
          { { "rod", "rod", nullptr, {} } } },
        // The guide's rod: no skeleton to bend, the rope leaves it at "rod_line", and its
        // part reels with "greel".
        { "guiderod",
          { { "rod", "Bone", -1, { 0, 0, 0 }, 0.02f }, { "rod_line", "Bone", 0, { 1.5f, 0, 0 }, 0 } },
          { { "rod", "rod", nullptr, { { "greel", 1.0f, 1, { 0, 0, 0 }, 10.0f } } } } },
        // The flyer of the AI level and the river's heron: one boxed bone, a camera tag behind
        // and above it, its flapping "fly" and the slow sway of "perch". Its body flies it
        // forward at 3 m/s when a task commands it.
        { "bird",
          { { "bird", "Bone", -1, { 0, 0, 0 }, 0.1f }, { "Camera", "Bone", 0, { 0, 0.3f, -1.0f }, 0 } },
          { { "bird", "bird", nullptr, { { "fly", 0.5f, 1, { 0, 0, 0 }, 25.0f }, { "perch", 2.0f, 1, { 0, 0, 0 }, 4.0f } },
              "Flyer", { { "fly_speed", "3" } } } } },
        // The small fish of the ambient schools: a body and a tail, part 0 playing "swim".
        { "sunfish",
          { { "sunfish", "Bone", -1, { 0, 0, 0 }, 0.05f }, { "tail", "Bone", 0, { 0, 0, -0.08f }, 0.03f } },
          { { "sunfish", "sunfish", nullptr, { { "swim", 0.6f, 1, { 0, 0, 0.5f }, 20.0f } } } } },
        // The light rays under water: one box of 4 m about the camera, which it faces.
        { "waterrays", { { "rays", "Bone", -1, { 0, 0, 0 }, 2.0f } }, { { "rays", "rays", nullptr, {} } } },
        // A spool of fishing line, as the tackle pages show a line.
        { "line", { { "line", "Bone", -1, { 0, 0, 0 }, 0.035f } }, { { "line", "line", nullptr, {} } } },
        // The tutorial's marker floating over a fish.
        { "fishind", { { "fishind", "Bone", -1, { 0, 0, 0 }, 0.15f } }, { { "fishind", "fishind", nullptr, {} } } },
        // The cast target's arrow, part 0 turning it with "arrow".
        { "arcadearrow",
          { { "arcadearrow", "Bone", -1, { 0, 0, 0 }, 0.02f }, { "head", "Bone", 0, { 0, 0.45f, 0 }, 0.25f } },
          { { "arcadearrow", "arcadearrow", nullptr, { { "arrow", 1.0f, 1, { 0, 0, 0 }, 90.0f } } } } },
        // The compass's wind flag: a pole and its cloth, part 0 waving "flag".
        { "flag",
          { { "flag", "Bone", -1, { 0, 0, 0 }, 0.02f }, { "cloth", "Bone", 0, { 0.15f, 0.1f, 0 }, 0.08f } },
          { { "flag", "flag", nullptr, { { "flag", 1.0f, 1, { 0, 0, 0 }, 20.0f } } } } },
        // The visual models of the map's lights: bone 0 shows the light.
        { "bulb", { { "bulb", "BoneLightVisualBulb", -1, { 0, 0, 0 }, 0.1f } }, { { "bulb", "bulb", nullptr, {} } } },
        { "spot", { { "spot", "BoneLightVisualSpot", -1, { 0, 0, 0 }, 0.1f } }, { { "spot", "spot", nullptr, {} } } },
        { "sun", { { "sun", "BoneLightVisualSun", -1, { 0, 0, 0 }, 0.1f } }, { { "sun", "sun", nullptr, {} } } },
        { "moon", { { "moon", "BoneLightVisualMoon", -1, { 0, 0, 0 }, 0.1f } }, { { "moon", "moon", nullptr, {} } } },
        { "fire", { { "fire", "BoneLightVisualFire", -1, { 0, 0, 0 }, 0.1f } }, { { "fire", "fire", nullptr, {} } } },
        { "sunset",
          { { "sunset", "BoneLightVisualSunSet", -1, { 0, 0, 0 }, 0.1f } },
          { { "sunset", "sunset", nullptr, {} } } },
    };
    return specs;
}

// Bones that sound and shine, placed as a model author would: inserted, given
// their parameters, then saved with the rest.
void AddEffectBones(const std::string& name, cBoneSkeleton* skeleton)
{
    auto insert = [skeleton](const char* ref, const char* kind, const char* bone, const tVect3& pos) {
        return skeleton->InsertBone(cBoneSkeleton::INSERT_CHILD, ref, kind, bone, &pos, nullptr, nullptr);
    };
    if (name == "boat") {
        insert("helix", "BoneSoundRandom", "motor", tVect3(0, 0, -0.2f))->SetParam("sound", "boat_motor");
        insert("boat", "BoneLightVisualBulb", "lamp", tVect3(0, 1.2f, 1.8f))->SetParam("light", "1,1,0.9,0.6");
        // The navigation lights over their housings, red to port, green to starboard, white astern.
        insert("boat", "BoneLightOmni", "navred", tVect3(-0.18f, 0.78f, 3.35f));
        insert("boat", "BoneLightOmni", "navgreen", tVect3(0.18f, 0.78f, 3.35f));
        insert("boat", "BoneLightOmni", "navwhite", tVect3(-0.8f, 1.53f, -1.8f));
        // The outboard's exhaust, under the cowling's back.
        insert("boat", "BoneFx", "exhaust", tVect3(0, 0.3f, -2.4f))->SetParam("fxname", "fx_btoutboard");
    } else if (name == "bird") {
        // The wing tips trace each beat with a faint streak of stirred air.
        insert("bird", "BoneFx", "wingtip_l", tVect3(-0.38f, 0.02f, -0.03f))->SetParam("fxname", "fx_heronwing");
        insert("bird", "BoneFx", "wingtip_r", tVect3(0.38f, 0.02f, -0.03f))->SetParam("fxname", "fx_heronwing");
        // Down leaves the body's mesh and drifts back towards the body's bone.
        cBoneStatic* down = insert("bird", "BoneFx", "down", tVect3(0, 0, 0));
        down->SetParam("fxname", "fx_herondown");
        down->SetParam("fxgenerator", "bird");
        down->SetParam("fxmagnetic", "bird");
    } else if (name == "human" || name == "guide") {
        for (const auto& [calf, foot] : { std::pair{ "calf_l", "foot_l" }, std::pair{ "calf_r", "foot_r" } }) {
            auto* step = static_cast<cBoneSoundStep*>(insert(calf, "BoneSoundStep", foot, tVect3(0, -0.45f, 0.05f)));
            step->SetParam("2,5-7", "step_grass");
            step->AddSound("step_any", cBoneSoundStep::ANY_SURFACE);
        }
    }
}

// A builder linked without the game lacks the game's bone kinds: the engine kind
// each derives from stands in.
const char* BoneKind(const char* kind)
{
    if (cModelReplicator::Find(kind))
        return kind;
    if (strcmp(kind, "ModBoneLimbTarget") == 0)
        return "BoneLimbTarget";
    return "Bone";
}

// Likewise for the game's part classes, so that the engine's own tools and tests
// still build the samples.
const char* PartKind(const char* kind)
{
    if (cModelReplicator::Find(kind))
        return kind;
    if (strcmp(kind, "HumanLegsC") == 0)
        return "HumanLegs";
    if (strcmp(kind, "HumanTorsoC") == 0)
        return "HumanTorso";
    return "ModelPart";
}

// The human's grip ends a limb from the arm over the hand.
void AddLimbs(const std::string& name, cBoneSkeleton* skeleton)
{
    if (name != "human" && name != "guide")
        return;
    cBoneStatic* grip = skeleton->BoneAt(skeleton->GetBoneIndex("hgrip"));
    if (!grip || !grip->IsKindOf("BoneLimbTarget"))
        return;
    auto* limb = static_cast<cBoneLimbTarget*>(grip);
    limb->m_ppLimbNames = new char*[cBoneLimbTarget::LIMB_COUNT]();
    limb->m_ppLimbNames[cBoneLimbTarget::LIMB_UPPER] = DuplicateBoneText("arm_r");
    limb->m_ppLimbNames[cBoneLimbTarget::LIMB_LOWER] = DuplicateBoneText("hand_r");
    limb->m_fUpperLength = 0.3f;
    limb->m_fLowerLength = 0.05f;
}

void BuildSkeleton(const tModelSpec& spec, cModelDef& def)
{
    auto* skeleton = static_cast<cBoneSkeleton*>(cBoneSkeleton::CreateModel());
    def.m_pSkeleton = skeleton;
    for (const tBoneSpec& b : spec.m_Bones) {
        cBone* bone = CreateInstanceByName<cBone>(BoneKind(b.m_pszKind));
        skeleton->AddBone(bone);
        bone->m_pSkeleton = skeleton;
        bone->SetName(b.m_pszName);
        bone->SetPosRel(&b.m_vPos);
        // Zero angles would store negative zeros in place of the identity's.
        if (VecLengthSq(&b.m_vAngles) > 0.0f) {
            bone->SetRotRelAngles(&b.m_vAngles);
            // The file keeps angles: settle on a rotation that loads back as it was saved.
            for (int i = 0; i < 4; i++) {
                tVect3 angles;
                bone->GetRotRelAngles(&angles);
                bone->SetRotRelAngles(&angles);
            }
        }
        const tAABB box(-b.m_fHalf, -b.m_fHalf, -b.m_fHalf, b.m_fHalf, b.m_fHalf, b.m_fHalf);
        bone->SetInitBound_AABB(&box);
        if (b.m_nParent >= 0)
            skeleton->BoneAt(b.m_nParent)->AddChild(bone);
    }
    AddEffectBones(spec.m_pszName, skeleton);
    AddLimbs(spec.m_pszName, skeleton);
    skeleton->Rebuild();
}

// The first bone turns through the entry's yaws; the others hold their places.
cModelAnimBone* BuildYawAnim(cModelBuilder& builder, const tAnimSpec& a, uint16_t bones)
{
    cModelAnimBone* anim = NewBoneAnim(a, bones, 0.5f);
    for (uint16_t k = 0; k < bones; k++) {
        cAnimControlRepl* own =
            builder.ChannelControl(nullptr, k == 0 ? builder.Yaws(a.m_Yaws) : builder.TwoKeyRotation(0.0f));
        own->m_pOwner = anim;
        anim->SetControl(k, own);
    }
    return anim;
}

// The part's "Camera" tag follows the entry's path; the other bones hold their places.
cModelAnimBone* BuildCameraAnim(cModelBuilder& builder, const tAnimSpec& a, const cModelPart& part)
{
    cModelAnimBone* anim = NewBoneAnim(a, part.m_wBoneCount, 0.1f);
    std::vector<tVect3> places, angles;
    std::vector<float> times;
    for (const tCameraKey& key : a.m_CameraPath) {
        places.push_back(key.m_vPos);
        // The angles whose forward row points at the point: pitch down, then yaw.
        const tVect3 to(key.m_vLookAt.x - key.m_vPos.x, key.m_vLookAt.y - key.m_vPos.y, key.m_vLookAt.z - key.m_vPos.z);
        const float flat = std::sqrt(to.x * to.x + to.z * to.z);
        angles.push_back(tVect3(std::atan2(-to.y, flat) * RAD2DEG, std::atan2(to.x, to.z) * RAD2DEG, 0.0f));
        times.push_back(a.m_CameraPath.size() > 1 ? float(times.size()) / float(a.m_CameraPath.size() - 1) : 0.0f);
    }
    for (uint16_t k = 0; k < part.m_wBoneCount; k++) {
        cAnimControlRepl* own = std::strcmp(part.m_ppBones[k]->GetName(), "Camera") == 0
                                    ? builder.ChannelControl(builder.Positions(places, times), builder.Orientations(angles))
                                    : builder.ChannelControl(nullptr, builder.TwoKeyRotation(0.0f));
        own->m_pOwner = anim;
        anim->SetControl(k, own);
    }
    return anim;
}

void BuildParts(const tModelSpec& spec, cModelDef& def)
{
    for (const tPartSpec& p : spec.m_Parts) {
        cModelPart* part = def.CreateModelPart(PartKind(p.m_pszClass));
        part->SetName(p.m_pszName);
        part->SetParam("base", p.m_pszBase);
        part->SetParam("bsm", p.m_pszBsm);
        for (const auto& [key, value] : p.m_Keys)
            part->SetParam(key, value);
    }
    for (uint16_t i = 0; i < def.GetPartCount(); i++)
        def.GetPart(i)->GatherBones(&def, uint8_t(i));
    cModelBuilder builder(def, kPoolSize);
    for (uint16_t i = 0; i < def.GetPartCount(); i++) {
        cModelPart* part = def.GetPart(i);
        for (const tAnimSpec& a : spec.m_Parts[i].m_Anims)
            if (!a.m_CameraPath.empty())
                part->AddAnim(BuildCameraAnim(builder, a, *part));
            else
                part->AddAnim(a.m_Yaws.empty() ? BuildSampleAnim(builder, a, part->m_wBoneCount, nullptr)
                                               : BuildYawAnim(builder, a, part->m_wBoneCount));
    }
}

} // namespace

const std::vector<std::string>& SampleModelNames()
{
    static const std::vector<std::string> names = SpecNames(Specs());
    return names;
}

bool BuildSampleModel(const std::string& name, cModelDef& def)
{
    const tModelSpec* spec = FindSpec(Specs(), name);
    if (!spec)
        return false;
    def.SetName((name + ".model").c_str());
    BuildSkeleton(*spec, def);
    BuildParts(*spec, def);
    return spec->m_Links.empty() || AddParticleSkeleton(def, spec->m_Links);
}

} // namespace tools
