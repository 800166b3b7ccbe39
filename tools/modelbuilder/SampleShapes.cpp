#include "tools/modelbuilder/SampleShapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/MeshRigid.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "tools/modelbuilder/MeshKit.h"

namespace tools {

namespace {

constexpr float kPi = 3.14159265f;

float Ramp(float x, float from, float to)
{
    return std::clamp((x - from) / (to - from), 0.0f, 1.0f);
}

tMeshPart Painted(tMeshPart part, int cell)
{
    Paint(part, cell);
    return part;
}

// ---- the boat ---------------------------------------------------------------

namespace boat {

enum eCell { HULL, BOTTOM, CARPET, CONSOLE, BLACK, GLASS, CUSHION, RED, GREEN, WHITE, METAL };

struct tStation
{
    float m_fZ, m_fHalf, m_fKeel, m_fDeck, m_fGunwale;
};
// From the transom to the bow: the hull narrows, its keel and sheer rise.
constexpr tStation kStations[] = { { -1.9f, 1.05f, -0.30f, 0.45f, 0.62f }, { -1.0f, 1.1f, -0.31f, 0.45f, 0.62f },
                                   { 0.0f, 1.1f, -0.31f, 0.45f, 0.62f },   { 1.2f, 1.06f, -0.28f, 0.46f, 0.63f },
                                   { 2.2f, 0.92f, -0.2f, 0.5f, 0.66f },    { 2.9f, 0.66f, -0.06f, 0.54f, 0.69f },
                                   { 3.35f, 0.36f, 0.12f, 0.57f, 0.71f },  { 3.6f, 0.05f, 0.32f, 0.6f, 0.72f } };
constexpr float kWall = 0.07f;

// The outside from the left gunwale's inner edge down over the keel to the right's:
// the V from keel to chine, the chine's flat, the spray rail's step, the topsides.
tRing Outside(const tStation& s)
{
    const float w = s.m_fHalf, chine = std::min(s.m_fKeel + 0.17f, s.m_fGunwale - 0.2f),
                rail = std::min(s.m_fKeel + 0.3f, s.m_fGunwale - 0.1f);
    const std::vector<tPoint2> half = { { 0.0f, s.m_fKeel },       { 0.55f * w, chine },      { 0.62f * w, chine + 0.01f },
                                        { 0.9f * w, rail },        { 0.94f * w, rail + 0.02f }, { w, s.m_fGunwale - 0.04f },
                                        { w, s.m_fGunwale },       { std::max(w - kWall, 0.0f), s.m_fGunwale } };
    tRing ring;
    for (size_t i = half.size(); i-- > 1;)
        ring.push_back(tVect3(-half[i].x, half[i].y, s.m_fZ));
    for (const tPoint2& p : half)
        ring.push_back(tVect3(p.x, p.y, s.m_fZ));
    return ring;
}

// The cockpit from the right gunwale's inner edge down to the deck and over to the left's.
tRing Inside(const tStation& s)
{
    const float x = std::max(s.m_fHalf - kWall, 0.0f);
    return { { x, s.m_fGunwale, s.m_fZ }, { x, s.m_fDeck, s.m_fZ }, { 0.0f, s.m_fDeck, s.m_fZ },
             { -x, s.m_fDeck, s.m_fZ }, { -x, s.m_fGunwale, s.m_fZ } };
}

// A casting deck's top: a slab over the hull's deck between two stations' widths.
tMeshPart CastingDeck(float z0, float z1, float half0, float half1, float y)
{
    std::vector<tRing> rings;
    for (int i = 0; i < 2; i++) {
        const float z = i ? z1 : z0, h = i ? half1 : half0;
        rings.push_back({ { h, y - 0.1f, z }, { h, y, z }, { -h, y, z }, { -h, y - 0.1f, z }, { h, y - 0.1f, z } });
    }
    return Painted(Loft(rings, true), CARPET);
}

tMeshPart Seat(const tVect3& at, bool back)
{
    tMeshPart seat = Painted(BevelBox(tVect3(at.x - 0.22f, at.y, at.z - 0.22f), tVect3(at.x + 0.22f, at.y + 0.1f, at.z + 0.22f), 0.04f), CUSHION);
    if (back)
        Append(seat, Painted(BevelBox(tVect3(at.x - 0.22f, at.y + 0.1f, at.z - 0.26f),
                                      tVect3(at.x + 0.22f, at.y + 0.5f, at.z - 0.16f), 0.04f),
                             CUSHION));
    return seat;
}

tMeshPart Pedestal(const tVect3& foot, float height)
{
    tMeshPart seat = Painted(Tube({ foot, tVect3(foot.x, foot.y + height, foot.z) }, { 0.03f, 0.03f }, 8), METAL);
    Append(seat, Seat(tVect3(foot.x, foot.y + height, foot.z), true));
    return seat;
}

tMeshPart Light(const tVect3& at, int cell)
{
    return Painted(BevelBox(tVect3(at.x - 0.04f, at.y, at.z - 0.04f), tVect3(at.x + 0.04f, at.y + 0.06f, at.z + 0.04f),
                            0.015f),
                   cell);
}

// A pane of glass of four corners, its foot the first two, framed in black along the
// other three sides.
tMeshPart FramedPane(const std::vector<tPoint2>& corners, float thickness)
{
    tMeshPart pane = Painted(Slab(corners, thickness), GLASS);
    std::vector<tVect3> frame;
    for (const size_t i : { size_t(0), size_t(3), size_t(2), size_t(1) })
        frame.push_back(tVect3(corners[i].x, corners[i].y, 0.0f));
    Append(pane, Painted(Tube(frame, std::vector<float>(frame.size(), thickness), 6), BLACK));
    return pane;
}

void Build(const cModelDef& def, cModelLOD& lod, uint16_t shader)
{
    tMeshPart hull;
    std::vector<tRing> outside, inside;
    for (const tStation& s : kStations) {
        outside.push_back(Outside(s));
        inside.push_back(Inside(s));
    }
    Append(hull, Painted(Loft(outside, false), HULL));
    Append(hull, Painted(Loft(inside, false), CARPET));
    // The transom and the stem closed flat.
    tRing transom = Outside(kStations[0]);
    const tRing in = Inside(kStations[0]);
    transom.insert(transom.end(), in.begin() + 1, in.end() - 1);
    tMeshPart ends;
    Fan(ends, transom, tVect3(0, 0, -1));
    tRing stem = Outside(std::end(kStations)[-1]);
    const tRing stemIn = Inside(std::end(kStations)[-1]);
    stem.insert(stem.end(), stemIn.begin() + 1, stemIn.end() - 1);
    Fan(ends, stem, tVect3(0, 0, 1));
    Append(hull, Painted(ends, BOTTOM));
    // The casting decks fore and aft, the console with its windshield, the seats.
    Append(hull, CastingDeck(1.0f, 3.0f, 0.96f, 0.55f, 0.62f));
    Append(hull, CastingDeck(-1.86f, -1.2f, 0.95f, 0.98f, 0.6f));
    Append(hull, Painted(BevelBox(tVect3(0.3f, 0.45f, 0.1f), tVect3(0.85f, 1.05f, 0.6f), 0.06f), CONSOLE));
    // The windshield: smoked glass in a black frame, its wings swept back round the console's sides.
    tMeshPart shield = FramedPane({ { 0.28f, 0.0f }, { 0.87f, 0.0f }, { 0.82f, 0.25f }, { 0.33f, 0.25f } }, 0.015f);
    Turn(shield, 0, 30.0f);
    Move(shield, tVect3(0, 1.03f, 0.55f));
    Append(hull, shield);
    for (const float side : { 0.29f, 0.86f }) {
        tMeshPart wing = FramedPane({ { 0.0f, 0.0f }, { 0.3f, 0.0f }, { 0.22f, 0.2f }, { 0.06f, 0.22f } }, 0.012f);
        // Standing along the boat, from the shield's foot back over the console's side.
        Turn(wing, 1, 90.0f);
        Move(wing, tVect3(side, 1.03f, 0.56f));
        Append(hull, wing);
    }
    Append(hull, Seat(tVect3(0.56f, 0.45f, -0.45f), true));
    Append(hull, Seat(tVect3(-0.56f, 0.45f, -0.45f), true));
    Append(hull, Pedestal(tVect3(0, 0.62f, 1.7f), 0.35f));
    Append(hull, Pedestal(tVect3(0, 0.6f, -1.55f), 0.3f));
    // The navigation lights: red to port and green to starboard at the bow, white on a pole at the stern.
    Append(hull, Light(tVect3(-0.18f, 0.7f, 3.35f), RED));
    Append(hull, Light(tVect3(0.18f, 0.7f, 3.35f), GREEN));
    Append(hull, Painted(Tube({ tVect3(-0.8f, 0.6f, -1.8f), tVect3(-0.8f, 1.45f, -1.8f) }, { 0.012f, 0.012f }, 6), METAL));
    Append(hull, Light(tVect3(-0.8f, 1.45f, -1.8f), WHITE));
    // The outboard on its bracket: cowling, midsection, leg and skeg.
    Append(hull, Painted(BevelBox(tVect3(-0.1f, 0.35f, -2.05f), tVect3(0.1f, 0.6f, -1.9f), 0.02f), METAL));
    Append(hull, Painted(BevelBox(tVect3(-0.22f, 0.6f, -2.55f), tVect3(0.22f, 1.05f, -1.98f), 0.08f), BLACK));
    Append(hull, Painted(BevelBox(tVect3(-0.12f, 0.2f, -2.35f), tVect3(0.12f, 0.62f, -2.05f), 0.04f), BLACK));
    Append(hull, Painted(Tube({ tVect3(0, 0.25f, -2.2f), tVect3(0, -0.05f, -2.2f), tVect3(0, -0.3f, -2.2f) },
                              { 0.07f, 0.06f, 0.055f }, 10),
                         BLACK));
    tMeshPart skeg = Slab({ { -2.12f, -0.3f }, { -2.3f, -0.3f }, { -2.26f, -0.52f }, { -2.16f, -0.5f } }, 0.012f);
    Turn(skeg, 1, -90.0f);
    Append(hull, Painted(skeg, BLACK));
    lod.AddMesh(RigidMesh("boat", hull, shader));
    // The propeller, turning on its bone behind the leg.
    if (def.m_pSkeleton && def.m_pSkeleton->GetBone("helix")) {
        tMeshPart prop = Painted(Tube({ tVect3(0, 0, -0.18f), tVect3(0, 0, -0.3f) }, { 0.035f, 0.02f }, 10), METAL);
        for (int blade = 0; blade < 3; blade++) {
            tMeshPart b = Slab({ { 0.02f, -0.03f }, { 0.14f, -0.04f }, { 0.16f, 0.0f }, { 0.12f, 0.04f }, { 0.02f, 0.03f } },
                               0.008f);
            Turn(b, 0, 20.0f);
            Turn(b, 2, 120.0f * float(blade));
            Move(b, tVect3(0, 0, -0.24f));
            Append(prop, Painted(b, METAL));
        }
        lod.AddMesh(RigidMesh("helix", prop, shader));
    }
}

} // namespace boat

// ---- people -----------------------------------------------------------------

namespace human {

enum eCell { SKIN, SHIRT, TROUSERS, BOOTS, CAP };

// The bones the mesh follows, the ones the skeleton lacks taking their parents' place.
struct tRig
{
    std::vector<const char*> m_Names;
    std::map<std::string, uint16_t> m_Index;

    // The bone's index in the list, a name the skeleton lacks taking the fallback's.
    uint16_t Of(const cBoneSkeleton& skeleton, const std::string& name, uint16_t fallback)
    {
        const cBoneStatic* bone = skeleton.GetBone(name.c_str());
        if (!bone)
            return fallback;
        auto found = m_Index.find(bone->GetName());
        if (found != m_Index.end())
            return found->second;
        m_Names.push_back(bone->GetName());
        return m_Index[bone->GetName()] = uint16_t(m_Names.size() - 1);
    }
};

tBlend Mix(uint16_t a, uint16_t b, float towardB)
{
    if (towardB <= 0.0f)
        return { a, a, 1.0f };
    if (towardB >= 1.0f)
        return { b, b, 1.0f };
    return { a, b, 1.0f - towardB };
}

void Build(const cModelDef& def, cModelLOD& lod, uint16_t shader, int shirt)
{
    const cBoneSkeleton& skeleton = *def.m_pSkeleton;
    tRig rig;
    const uint16_t root = rig.Of(skeleton, skeleton.BoneAt(0)->GetName(), 0);
    const uint16_t bip = rig.Of(skeleton, "Bip", root), spine = rig.Of(skeleton, "spine", bip),
                   head = rig.Of(skeleton, "head", spine);
    uint16_t thigh[2], calf[2], foot[2], arm[2], hand[2];
    for (int s = 0; s < 2; s++) {
        const std::string side = s ? "_r" : "_l";
        thigh[s] = rig.Of(skeleton, "thigh" + side, bip);
        calf[s] = rig.Of(skeleton, "calf" + side, thigh[s]);
        foot[s] = rig.Of(skeleton, "foot" + side, calf[s]);
        arm[s] = rig.Of(skeleton, "arm" + side, spine);
        hand[s] = rig.Of(skeleton, "hand" + side, arm[s]);
    }
    tMeshPart legs, trunk, arms[2];
    // Legs from the hip over the knee to the ankle, and boots.
    for (int s = 0; s < 2; s++) {
        const float x = s ? 0.1f : -0.1f;
        Append(legs, Painted(Tube({ tVect3(x, 1.0f, 0), tVect3(x, 0.78f, 0.0f), tVect3(x, 0.5f, 0.01f),
                                    tVect3(x, 0.3f, 0.0f), tVect3(x, 0.1f, -0.01f) },
                                  { 0.09f, 0.08f, 0.06f, 0.055f, 0.045f }, 12),
                             TROUSERS));
        Append(legs, Painted(BevelBox(tVect3(x - 0.055f, 0.0f, -0.07f), tVect3(x + 0.055f, 0.13f, 0.18f), 0.035f), BOOTS));
    }
    // The trunk from the hips to the neck, then the head and its cap.
    std::vector<tRing> levelRings;
    const float levels[][3] = { { 0.92f, 0.17f, 0.1f }, { 1.05f, 0.16f, 0.1f }, { 1.12f, 0.158f, 0.1f }, { 1.2f, 0.165f, 0.105f },
                                { 1.4f, 0.19f, 0.115f }, { 1.55f, 0.2f, 0.1f }, { 1.62f, 0.12f, 0.07f },
                                { 1.66f, 0.05f, 0.05f } };
    for (const auto& l : levels)
        levelRings.push_back(Ellipse(tVect3(0, 0, l[0]), l[1], l[2], 16));
    tMeshPart torso = Loft(levelRings, true);
    // Lofted up z, stood up along y.
    Turn(torso, 0, -90.0f);
    Append(trunk, Painted(torso, shirt));
    tMeshPart neck = Tube({ tVect3(0, 1.6f, 0), tVect3(0, 1.7f, 0) }, { 0.045f, 0.045f }, 10);
    Append(trunk, Painted(neck, SKIN));
    tMeshPart skull = Revolve({ { 0.12f, 0.0f }, { 0.1f, 0.065f }, { 0.05f, 0.1f }, { 0.0f, 0.105f }, { -0.06f, 0.09f },
                                { -0.1f, 0.05f }, { -0.115f, 0.0f } },
                              14, 0.9f, 1.0f);
    Turn(skull, 0, -90.0f);
    Move(skull, tVect3(0, 1.8f, 0.01f));
    Append(trunk, Painted(skull, SKIN));
    tMeshPart cap = Revolve({ { 0.05f, 0.0f }, { 0.04f, 0.07f }, { 0.0f, 0.1f }, { -0.02f, 0.105f } }, 14, 0.95f, 1.05f);
    Turn(cap, 0, -90.0f);
    Move(cap, tVect3(0, 1.85f, 0.0f));
    Append(trunk, Painted(cap, CAP));
    tMeshPart peak = Painted(Slab({ { -0.08f, 0.0f }, { 0.08f, 0.0f }, { 0.06f, 0.09f }, { -0.06f, 0.09f } }, 0.01f), CAP);
    Turn(peak, 0, 80.0f);
    Move(peak, tVect3(0, 1.87f, 0.08f));
    Append(trunk, peak);
    // Arms from the shoulders over the elbows, sleeves to the wrists, then the hands: along
    // each arm bone towards its hand, hanging or held out as the skeleton stands.
    tVect3 shoulder[2], along[2];
    for (int s = 0; s < 2; s++) {
        const auto at = [&](uint16_t b) {
            const float* tm = skeleton.GetBone(rig.m_Names[b])->GetTM();
            return tVect3(tm[12], tm[13], tm[14]);
        };
        shoulder[s] = at(arm[s]);
        const tVect3 to = VecDiff(at(hand[s]), shoulder[s]);
        const float length = VecLength(&to);
        along[s] = length > 1e-4f ? tVect3(to.x / length, to.y / length, to.z / length) : tVect3(s ? 1.0f : -1.0f, 0, 0);
        const auto point = [&](float t) {
            return tVect3(shoulder[s].x + along[s].x * t, shoulder[s].y + along[s].y * t, shoulder[s].z + along[s].z * t);
        };
        Append(arms[s], Painted(Tube({ point(-0.03f), point(0.1f), point(0.23f), point(0.3f), point(0.36f) },
                                     { 0.06f, 0.05f, 0.045f, 0.04f, 0.035f }, 10),
                                shirt));
        Append(arms[s], Painted(Tube({ point(0.35f), point(0.4f), point(0.46f) }, { 0.03f, 0.036f, 0.022f }, 10), SKIN));
    }
    // Shoulder from the chest to the upper arm, elbow from it to the forearm, by the way along the arm.
    const auto weighArm = [&](int s, const tVect3& p) -> tBlend {
        const tVect3 d = VecDiff(p, shoulder[s]);
        const float t = d.x * along[s].x + d.y * along[s].y + d.z * along[s].z;
        if (t < 0.1f)
            return Mix(spine, arm[s], Ramp(t, 0.0f, 0.09f));
        return Mix(arm[s], hand[s], Ramp(t, 0.18f, 0.28f));
    };
    const auto weigh = [&](const tVect3& p) -> tBlend {
        const int s = p.x > 0 ? 1 : 0;
        if (p.y > 1.6f)
            return Mix(spine, head, Ramp(p.y, 1.62f, 1.7f));
        if (p.y > 0.97f)
            return Mix(bip, spine, Ramp(p.y, 1.05f, 1.25f));
        if (p.y > 0.14f) {
            // Hip from the pelvis to the thigh, knee from it to the calf.
            if (p.y > 0.8f)
                return Mix(thigh[s], bip, Ramp(p.y, 0.86f, 0.97f));
            return Mix(calf[s], thigh[s], Ramp(p.y, 0.42f, 0.58f));
        }
        return Mix(foot[s], calf[s], Ramp(p.y, 0.1f, 0.16f));
    };
    // A mesh a region, led by its own bone, so that a ray that hits it names the part it belongs to.
    const struct
    {
        tMeshPart* m_pPart;
        uint16_t m_wLead;
        std::function<tBlend(const tVect3&)> m_Weigh;
    } regions[] = { { &trunk, spine, weigh },
                    { &legs, bip, weigh },
                    { &arms[1], arm[1], [&](const tVect3& p) { return weighArm(1, p); } },
                    { &arms[0], arm[0], [&](const tVect3& p) { return weighArm(0, p); } } };
    for (const auto& region : regions) {
        // Named members, not a structured binding: clang 14 lets no lambda capture one.
        tMeshPart* const part = region.m_pPart;
        const uint16_t lead = region.m_wLead;
        const auto& weighOf = region.m_Weigh;
        std::vector<const char*> names = { rig.m_Names[lead] };
        std::map<uint16_t, uint16_t> local = { { lead, 0 } };
        for (const tMeshVertex& v : part->m_Vertices) {
            const tBlend b = weighOf(v.m_vPos);
            for (uint16_t bone : { b.m_wBone0, b.m_wBone1 })
                if (local.emplace(bone, uint16_t(names.size())).second)
                    names.push_back(rig.m_Names[bone]);
        }
        lod.AddMesh(BlendedMesh(names, *part, [&](const tVect3& p) {
            const tBlend b = weighOf(p);
            return tBlend{ local[b.m_wBone0], local[b.m_wBone1], b.m_fWeight };
        }, shader));
    }
}

} // namespace human

// ---- fish -------------------------------------------------------------------

namespace fish {

struct tSpecies
{
    const char* m_pszBody;  // root bone
    const char* m_pszTail;
    std::vector<tPoint2> m_Profile;  // (z, radius), snout first
    float m_fWidth;                  // across, as a share of the height
    std::vector<tPoint2> m_Dorsal, m_Anal, m_TailLobe;  // (z, y) outlines
    tPoint2 m_Pectoral, m_Pelvic;                       // (z, y) of their roots
    float m_fFinSize;
    float m_fBendFrom, m_fBendTo;  // z over which the body passes from the body bone to the tail's
    float m_fJawZ;
};

// The largemouth: long and low, a big jaw, the spiny and soft dorsal in one.
const tSpecies kBass = { "fish",
                         "spine",
                         { { 0.235f, 0.0f }, { 0.225f, 0.02f }, { 0.19f, 0.04f }, { 0.13f, 0.054f }, { 0.05f, 0.06f },
                           { -0.03f, 0.055f }, { -0.1f, 0.042f }, { -0.16f, 0.026f }, { -0.2f, 0.017f },
                           { -0.215f, 0.015f } },
                         0.42f,
                         { { 0.09f, 0.045f }, { 0.05f, 0.095f }, { -0.03f, 0.085f }, { -0.12f, 0.07f }, { -0.15f, 0.025f } },
                         { { -0.06f, -0.045f }, { -0.1f, -0.08f }, { -0.15f, -0.07f }, { -0.16f, -0.02f } },
                         { { -0.2f, 0.0f }, { -0.2f, 0.018f }, { -0.3f, 0.068f }, { -0.325f, 0.06f }, { -0.28f, 0.004f } },
                         { 0.12f, -0.02f },
                         { 0.06f, -0.05f },
                         0.04f,
                         -0.04f,
                         -0.17f,
                         0.2f };

// The sunfish: short and deep, a small mouth, the tail barely forked.
const tSpecies kSunfish = { "sunfish",
                            "tail",
                            { { 0.09f, 0.0f }, { 0.086f, 0.018f }, { 0.07f, 0.038f }, { 0.04f, 0.053f }, { 0.0f, 0.056f },
                              { -0.035f, 0.046f }, { -0.06f, 0.028f }, { -0.075f, 0.014f }, { -0.085f, 0.011f } },
                            0.36f,
                            { { 0.03f, 0.045f }, { 0.01f, 0.072f }, { -0.05f, 0.065f }, { -0.075f, 0.045f }, { -0.07f, 0.02f } },
                            { { -0.02f, -0.04f }, { -0.05f, -0.062f }, { -0.075f, -0.04f }, { -0.07f, -0.015f } },
                            { { -0.08f, 0.0f }, { -0.08f, 0.012f }, { -0.122f, 0.042f }, { -0.135f, 0.036f }, { -0.118f, 0.002f } },
                            { 0.045f, -0.01f },
                            { 0.025f, -0.04f },
                            0.022f,
                            -0.03f,
                            -0.075f,
                            0.075f };

// A species of the bass's build made shallower or deeper: its heights and fins scaled by depth.
tSpecies Reshaped(const tSpecies& base, float depth, float width)
{
    tSpecies shaped = base;
    for (tPoint2& p : shaped.m_Profile)
        p.y *= depth;
    for (std::vector<tPoint2>* fin : { &shaped.m_Dorsal, &shaped.m_Anal, &shaped.m_TailLobe })
        for (tPoint2& p : *fin)
            p.y *= depth;
    shaped.m_Pectoral.y *= depth;
    shaped.m_Pelvic.y *= depth;
    shaped.m_fWidth = width;
    return shaped;
}

// The river's fish: the trout slim and round, the walleye long and low.
const tSpecies kTrout = Reshaped(kBass, 0.75f, 0.55f);
const tSpecies kWalleye = Reshaped(kBass, 0.85f, 0.5f);

// An outline in the (z, y) plane of the fish's middle, thin across.
tMeshPart Fin(const std::vector<tPoint2>& outline, float thickness)
{
    tMeshPart fin = Slab(outline, thickness);
    // A quarter turn about y: the outline's x becomes the fish's z, the thickness its x.
    for (tMeshVertex& v : fin.m_Vertices) {
        v.m_vPos = tVect3(-v.m_vPos.z, v.m_vPos.y, v.m_vPos.x);
        v.m_vNormal = tVect3(-v.m_vNormal.z, v.m_vNormal.y, v.m_vNormal.x);
    }
    return fin;
}

std::vector<tPoint2> Mirrored(const std::vector<tPoint2>& outline)
{
    std::vector<tPoint2> out;
    for (const tPoint2& p : outline)
        out.push_back({ p.x, -p.y });
    return out;
}

// A paired fin: a small blade from its root, swept back and out to the side.
tMeshPart PairedFin(const tSpecies& s, const tPoint2& root, float side, float down)
{
    const float f = s.m_fFinSize;
    tMeshPart fin = Slab({ { 0.0f, 0.0f }, { -f * 0.3f, f * 0.45f }, { -f * 1.1f, f * 0.4f }, { -f * 1.2f, 0.0f } }, 0.002f);
    // The blade lies in the (z, x) plane, tipped down by `down`.
    for (tMeshVertex& v : fin.m_Vertices) {
        const tVect3 p = v.m_vPos, n = v.m_vNormal;
        v.m_vPos = tVect3(side * p.y, p.z - down * p.y, p.x);
        v.m_vNormal = tVect3(side * n.y, n.z, n.x);
    }
    Move(fin, tVect3(side * 0.6f * s.m_fWidth * 0.06f, root.y, root.x));
    return fin;
}

void Build(const tSpecies& s, const cModelDef& def, cModelLOD& lod, uint16_t shader)
{
    float height = 0.0f;
    for (const tPoint2& p : s.m_Profile)
        height = std::max(height, p.y);
    tMeshPart fish = Revolve(s.m_Profile, 16, s.m_fWidth, 1.0f);
    Append(fish, Fin(s.m_Dorsal, 0.003f));
    Append(fish, Fin(s.m_Anal, 0.003f));
    Append(fish, Fin(s.m_TailLobe, 0.003f));
    Append(fish, Fin(Mirrored(s.m_TailLobe), 0.003f));
    for (float side : { -1.0f, 1.0f }) {
        Append(fish, PairedFin(s, s.m_Pectoral, side, 0.2f));
        Append(fish, PairedFin(s, s.m_Pelvic, side, 0.9f));
    }
    // The lower jaw under the snout, its gape a shade behind.
    const float jaw = height * 0.35f;
    tMeshPart lower = BevelBox(tVect3(-jaw * s.m_fWidth * 1.4f, -jaw * 0.9f, s.m_fJawZ - jaw * 2.5f),
                               tVect3(jaw * s.m_fWidth * 1.4f, -jaw * 0.25f, s.m_fJawZ + jaw * 0.6f), jaw * 0.2f);
    Append(fish, lower);
    // The skin's side view spans the whole fish.
    SideProjection(fish, s.m_Profile.front().x, s.m_TailLobe[3].x, height * 1.75f, -height * 1.75f);
    const bool tail = def.m_pSkeleton->GetBone(s.m_pszTail) != nullptr;
    const auto weigh = [&](const tVect3& p) {
        return tail ? human::Mix(0, 1, Ramp(-p.z, -s.m_fBendFrom, -s.m_fBendTo)) : tBlend{ 0, 0, 1.0f };
    };
    lod.AddMesh(BlendedMesh({ s.m_pszBody, tail ? s.m_pszTail : s.m_pszBody }, fish, weigh, shader));
}

} // namespace fish

// ---- tackle -----------------------------------------------------------------

namespace tackle {

enum eCell { BLANK, CORK, REEL, GUIDE, SEAT, BODY, BACK, LIP, HOOK, EYE };

// A line guide: a foot on the blank and a ring above it, at x along the blank.
tMeshPart LineGuide(float x, float radius, float blank)
{
    tMeshPart guide = Painted(Tube({ tVect3(x, blank * 0.5f, 0), tVect3(x, blank + radius * 1.2f, 0) },
                                   { radius * 0.25f, radius * 0.2f }, 4),
                              GUIDE);
    std::vector<tVect3> ring;
    for (int i = 0; i <= 12; i++) {
        const float a = 2.0f * kPi * float(i) / 12.0f;
        ring.push_back(tVect3(x, blank + radius * 2.2f + radius * std::sin(a), radius * std::cos(a)));
    }
    Append(guide, Painted(Tube(ring, std::vector<float>(ring.size(), radius * 0.18f), 4), GUIDE));
    return guide;
}

// A rod along +x from its butt: cork grip, reel seat and reel, the blank tapering to
// its tip, and its guides.
tMeshPart RodPart(float length)
{
    const auto radius = [&](float x) { return 0.0075f - 0.0055f * (x / length); };
    std::vector<tVect3> path;
    std::vector<float> radii;
    for (int i = 0; i <= 16; i++) {
        const float x = 0.2f + (length - 0.2f) * float(i) / 16.0f;
        path.push_back(tVect3(x, 0, 0));
        radii.push_back(radius(x));
    }
    tMeshPart rod = Painted(Tube(path, radii, 8), BLANK);
    Append(rod, Painted(Tube({ tVect3(-0.12f, 0, 0), tVect3(-0.1f, 0, 0), tVect3(0.02f, 0, 0), tVect3(0.05f, 0, 0) },
                             { 0.012f, 0.016f, 0.015f, 0.012f }, 10),
                        CORK));
    Append(rod, Painted(Tube({ tVect3(0.05f, 0, 0), tVect3(0.16f, 0, 0) }, { 0.011f, 0.01f }, 10), SEAT));
    Append(rod, Painted(Tube({ tVect3(0.16f, 0, 0), tVect3(0.25f, 0, 0) }, { 0.013f, 0.009f }, 10), CORK));
    // The reel under the seat: its foot, and the spool's drum across.
    Append(rod, Painted(BevelBox(tVect3(0.08f, -0.03f, -0.006f), tVect3(0.13f, -0.005f, 0.006f), 0.003f), REEL));
    tMeshPart spool = Revolve({ { 0.03f, 0.0f }, { 0.028f, 0.026f }, { -0.028f, 0.026f }, { -0.03f, 0.0f } }, 14);
    Move(spool, tVect3(0.105f, -0.055f, 0));
    Append(rod, Painted(spool, REEL));
    Append(rod, Painted(BevelBox(tVect3(0.09f, -0.065f, 0.03f), tVect3(0.12f, -0.045f, 0.05f), 0.005f), REEL));
    for (float at : { 0.35f, 0.5f, 0.62f, 0.73f, 0.82f, 0.9f, 0.96f }) {
        const float x = length * at;
        Append(rod, LineGuide(x, 0.004f + 0.008f * (1.0f - at), radius(x)));
    }
    return rod;
}

// The rod of the length given, passing from bone 0 to bone 1 at `joint`.
void Rod(const cModelDef& def, cModelLOD& lod, uint16_t shader, float length, float joint)
{
    const tMeshPart rod = RodPart(length);
    const cBoneSkeleton& skeleton = *def.m_pSkeleton;
    const char* butt = skeleton.BoneAt(0)->GetName();
    const char* top = skeleton.GetBoneCount() > 1 && joint > 0 ? skeleton.BoneAt(1)->GetName() : butt;
    const auto weigh = [&](const tVect3& p) {
        return joint > 0 ? human::Mix(0, 1, Ramp(p.x, joint - 0.15f, joint + 0.15f)) : tBlend{ 0, 0, 1.0f };
    };
    lod.AddMesh(BlendedMesh({ butt, top }, rod, weigh, shader));
}

// The tackle menus' rod, stiff and along +z: the menus frame a model by its depth.
void MenuRod(const cModelDef& def, cModelLOD& lod, uint16_t shader)
{
    tMeshPart rod = RodPart(2.0f);
    Turn(rod, 1, -90.0f);
    lod.AddMesh(RigidMesh(def.m_pSkeleton->BoneAt(0)->GetName(), rod, shader));
}

// A treble in its bone's space: the x axis points from the eye (at -0.02) down to the bend.
tMeshPart Treble()
{
    tMeshPart hook = Tube({ tVect3(-0.02f, 0, 0), tVect3(0.004f, 0, 0) }, { 0.0009f, 0.0009f }, 5);
    for (int prong = 0; prong < 3; prong++) {
        const float a = 2.0f * kPi * float(prong) / 3.0f, c = std::cos(a), s = std::sin(a);
        std::vector<tVect3> bend;
        for (int i = 0; i <= 6; i++) {
            const float t = kPi * float(i) / 6.0f, r = 0.004f;
            bend.push_back(tVect3(0.004f + r * std::sin(t), c * r * (1.0f - std::cos(t)), s * r * (1.0f - std::cos(t))));
        }
        bend.push_back(tVect3(-0.004f, c * 0.0085f, s * 0.0085f));
        Append(hook, Tube(bend, std::vector<float>(bend.size(), 0.0008f), 5));
    }
    Paint(hook, HOOK);
    return hook;
}

// The crankbait: a plump body with its back darker, eyes, the diving lip under the nose,
// and the trebles on their bones when it has them.
void Crankbait(const cModelDef& def, cModelLOD& lod, uint16_t shader)
{
    const std::vector<tPoint2> profile = { { 0.04f, 0.0f },    { 0.037f, 0.008f }, { 0.025f, 0.0135f }, { 0.005f, 0.0145f },
                                           { -0.015f, 0.012f }, { -0.03f, 0.0065f }, { -0.036f, 0.0f } };
    tMeshPart body = Revolve(profile, 16, 0.72f, 1.1f);
    // The back above the middle darker.
    for (tMeshVertex& v : body.m_Vertices)
        v.m_fU = v.m_fV = 0.5f;
    tMeshPart lure;
    Paint(body, BODY);
    for (tMeshVertex& v : body.m_Vertices)
        if (v.m_vPos.y > 0.007f) {
            const float size = 1.0f / float(kPaletteCells);
            v.m_fU = float(BACK % kPaletteCells) * size + size * 0.5f;
            v.m_fV = float(BACK / kPaletteCells) * size + size * 0.5f;
        }
    Append(lure, body);
    for (float side : { -1.0f, 1.0f }) {
        tMeshPart eye = Revolve({ { 0.004f, 0.0f }, { 0.0f, 0.004f }, { -0.004f, 0.0f } }, 8);
        Move(eye, tVect3(side * 0.0085f, 0.004f, 0.028f));
        Append(lure, Painted(eye, EYE));
    }
    tMeshPart lip = Slab({ { -0.011f, 0.0f }, { 0.011f, 0.0f }, { 0.013f, 0.022f }, { -0.013f, 0.022f } }, 0.0015f);
    // Laid forward from under the nose, diving down.
    Turn(lip, 0, -90.0f + 35.0f);
    Move(lip, tVect3(0, -0.006f, 0.036f));
    Append(lure, Painted(lip, LIP));
    const char* root = def.m_pSkeleton->BoneAt(0)->GetName();
    lod.AddMesh(RigidMesh(root, lure, shader));
    for (const char* hook : { "hook04", "hook05" })
        if (def.m_pSkeleton->GetBone(hook))
            lod.AddMesh(RigidMesh(hook, Treble(), shader));
}

// A spool of line across x: the line wound between two grey flanges, the hub's hole
// through them.
void Spool(const cModelDef& def, cModelLOD& lod, uint16_t shader)
{
    constexpr float kFlange = 0.033f, kWound = 0.027f, kHub = 0.008f, kHalf = 0.014f, kFlangeWidth = 0.003f;
    tMeshPart spool = Painted(Revolve({ { kHalf - kFlangeWidth, kHub }, { kHalf - kFlangeWidth, kWound },
                                        { -kHalf + kFlangeWidth, kWound }, { -kHalf + kFlangeWidth, kHub } },
                                      24),
                              BODY);
    for (const float side : { -1.0f, 1.0f }) {
        const float outer = side * kHalf, inner = side * (kHalf - kFlangeWidth);
        const float head = std::max(outer, inner), tail = std::min(outer, inner);
        Append(spool, Painted(Revolve({ { head, kHub }, { head, kFlange }, { tail, kFlange }, { tail, kHub } }, 24),
                              REEL));
    }
    Turn(spool, 1, 90.0f);
    lod.AddMesh(RigidMesh(def.m_pSkeleton->BoneAt(0)->GetName(), spool, shader));
}

} // namespace tackle

// ---- markers, lights and the flyer ------------------------------------------

namespace marker {

enum eCell { YELLOW, RED, WHITE, POLE };

// A cone along +y from its base at y0 to its point at y1.
tMeshPart Cone(float y0, float y1, float radius, int cell)
{
    tMeshPart cone = Revolve({ { y1, 0.0f }, { y0, radius }, { y0 - 0.0001f, 0.0f } }, 12);
    Turn(cone, 0, -90.0f);
    return Painted(cone, cell);
}

void FishMarker(cModelLOD& lod, uint16_t shader)
{
    // A downward arrow over the fish: a shaft and its head pointing down.
    tMeshPart mark = Painted(Tube({ tVect3(0, 0.15f, 0), tVect3(0, 0.02f, 0) }, { 0.03f, 0.03f }, 10), YELLOW);
    Append(mark, Cone(0.02f, -0.13f, 0.07f, RED));
    lod.AddMesh(RigidMesh("fishind", mark, shader));
}

void Arrow(cModelLOD& lod, uint16_t shader)
{
    // Pointing down at the spot on the water, and big enough to be found at a full cast's
    // length: the shaft stands over the red head, whose point touches the target.
    lod.AddMesh(RigidMesh("arcadearrow",
                          Painted(Tube({ tVect3(0, 0.45f, 0), tVect3(0, 1.2f, 0) }, { 0.06f, 0.06f }, 10), YELLOW),
                          shader));
    lod.AddMesh(RigidMesh("head", Cone(0.0f, -0.45f, 0.2f, RED), shader));
}

void Flag(cModelLOD& lod, uint16_t shader)
{
    lod.AddMesh(RigidMesh("flag", Painted(Tube({ tVect3(0, -0.1f, 0), tVect3(0, 0.2f, 0) }, { 0.008f, 0.006f }, 8), POLE),
                          shader));
    tMeshPart cloth = Slab({ { -0.15f, -0.05f }, { 0.12f, -0.02f }, { 0.12f, 0.02f }, { -0.15f, 0.05f } }, 0.004f);
    lod.AddMesh(RigidMesh("cloth", Painted(cloth, RED), shader));
}

void Bulb(const char* bone, cModelLOD& lod, uint16_t shader, int cell)
{
    lod.AddMesh(RigidMesh(bone, Painted(Revolve({ { 0.1f, 0.0f }, { 0.07f, 0.07f }, { 0.0f, 0.1f }, { -0.07f, 0.07f },
                                                  { -0.1f, 0.0f } },
                                                12),
                                        cell),
                          shader));
}

void Spot(cModelLOD& lod, uint16_t shader)
{
    lod.AddMesh(RigidMesh("spot", Painted(Revolve({ { 0.1f, 0.0f }, { 0.08f, 0.04f }, { -0.1f, 0.09f }, { -0.1f, 0.0f } }, 12),
                                          WHITE),
                          shader));
}

tMeshPart Flyer()
{
    tMeshPart bird = Painted(Revolve({ { 0.14f, 0.0f }, { 0.12f, 0.02f }, { 0.06f, 0.045f }, { -0.05f, 0.04f },
                                       { -0.12f, 0.015f }, { -0.16f, 0.0f } },
                                     12, 0.8f, 0.9f),
                             WHITE);
    for (float side : { -1.0f, 1.0f }) {
        tMeshPart wing = Slab({ { 0.0f, 0.05f }, { 0.35f, 0.0f }, { 0.38f, -0.06f }, { 0.0f, -0.08f } }, 0.006f);
        Turn(wing, 0, 90.0f);
        if (side < 0)
            Turn(wing, 1, 180.0f);
        Move(wing, tVect3(side * 0.03f, 0.02f, 0.0f));
        Append(bird, Painted(wing, POLE));
    }
    return bird;
}

} // namespace marker

using tBuild = std::function<void(const cModelDef&, cModelLOD&, uint16_t)>;

const std::map<std::string, tBuild>& Builders()
{
    static const std::map<std::string, tBuild> builders = {
        { "boat", boat::Build },
        { "human", [](const cModelDef& d, cModelLOD& l, uint16_t s) { human::Build(d, l, s, human::SHIRT); } },
        { "guide", [](const cModelDef& d, cModelLOD& l, uint16_t s) { human::Build(d, l, s, human::SHIRT); } },
        { "walker", [](const cModelDef& d, cModelLOD& l, uint16_t s) { human::Build(d, l, s, human::SHIRT); } },
        { "mhuman", [](const cModelDef& d, cModelLOD& l, uint16_t s) { human::Build(d, l, s, human::SHIRT); } },
        { "fish", [](const cModelDef& d, cModelLOD& l, uint16_t s) { fish::Build(fish::kBass, d, l, s); } },
        { "mfish", [](const cModelDef& d, cModelLOD& l, uint16_t s) { fish::Build(fish::kBass, d, l, s); } },
        { "trout", [](const cModelDef& d, cModelLOD& l, uint16_t s) { fish::Build(fish::kTrout, d, l, s); } },
        { "mtrout", [](const cModelDef& d, cModelLOD& l, uint16_t s) { fish::Build(fish::kTrout, d, l, s); } },
        { "walleye", [](const cModelDef& d, cModelLOD& l, uint16_t s) { fish::Build(fish::kWalleye, d, l, s); } },
        { "mwalleye", [](const cModelDef& d, cModelLOD& l, uint16_t s) { fish::Build(fish::kWalleye, d, l, s); } },
        { "sunfish", [](const cModelDef& d, cModelLOD& l, uint16_t s) { fish::Build(fish::kSunfish, d, l, s); } },
        { "msunfish", [](const cModelDef& d, cModelLOD& l, uint16_t s) { fish::Build(fish::kSunfish, d, l, s); } },
        { "rod", [](const cModelDef& d, cModelLOD& l, uint16_t s) { tackle::Rod(d, l, s, 2.0f, 1.0f); } },
        { "fishrod", [](const cModelDef& d, cModelLOD& l, uint16_t s) { tackle::Rod(d, l, s, 2.0f, 1.0f); } },
        { "guiderod", [](const cModelDef& d, cModelLOD& l, uint16_t s) { tackle::Rod(d, l, s, 1.5f, 0.0f); } },
        { "mrod", tackle::MenuRod },
        { "lure", tackle::Crankbait },
        { "mlure", tackle::Crankbait },
        { "line", tackle::Spool },
        { "fishind", [](const cModelDef&, cModelLOD& l, uint16_t s) { marker::FishMarker(l, s); } },
        { "arcadearrow", [](const cModelDef&, cModelLOD& l, uint16_t s) { marker::Arrow(l, s); } },
        { "flag", [](const cModelDef&, cModelLOD& l, uint16_t s) { marker::Flag(l, s); } },
        { "bird", [](const cModelDef&, cModelLOD& l, uint16_t s) { l.AddMesh(FlyerMesh("bird", s)); } },
        { "bulb", [](const cModelDef&, cModelLOD& l, uint16_t s) { marker::Bulb("bulb", l, s, marker::YELLOW); } },
        { "spot", [](const cModelDef&, cModelLOD& l, uint16_t s) { marker::Spot(l, s); } },
        { "sun", [](const cModelDef&, cModelLOD& l, uint16_t s) { marker::Bulb("sun", l, s, marker::YELLOW); } },
        { "moon", [](const cModelDef&, cModelLOD& l, uint16_t s) { marker::Bulb("moon", l, s, marker::WHITE); } },
        { "fire", [](const cModelDef&, cModelLOD& l, uint16_t s) { marker::Bulb("fire", l, s, marker::RED); } },
        { "sunset", [](const cModelDef&, cModelLOD& l, uint16_t s) { marker::Bulb("sunset", l, s, marker::RED); } },
    };
    return builders;
}

// ---- textures ---------------------------------------------------------------

constexpr uint32_t kOpaque = 0xFF000000u;

// Smooth value noise of a fixed lattice: the same bytes every run.
float Hash(int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float Noise(float x, float y, uint32_t seed)
{
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const float fx = x - float(ix), fy = y - float(iy);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed),
                d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

uint32_t Rgb(float r, float g, float b)
{
    const auto c = [](float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
    return kOpaque | c(r) << 16 | c(g) << 8 | c(b);
}

uint32_t Shade(uint32_t colour, float factor)
{
    return Rgb(float((colour >> 16) & 0xFF) * factor, float((colour >> 8) & 0xFF) * factor, float(colour & 0xFF) * factor);
}

uint32_t Blend(uint32_t a, uint32_t b, float t)
{
    const auto ch = [&](int shift) {
        return float((a >> shift) & 0xFF) * (1 - t) + float((b >> shift) & 0xFF) * t;
    };
    return Rgb(ch(16), ch(8), ch(0));
}

// A cell a colour, grained a little by noise of the seed.
std::vector<uint32_t> Palette(const std::vector<uint32_t>& colours, int side, uint32_t seed)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    const int cell = side / kPaletteCells;
    const float grainStep = 0.7f * 64.0f / float(side);
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) {
            const size_t at = size_t(y / cell) * kPaletteCells + size_t(x / cell);
            const uint32_t colour = at < colours.size() ? colours[at] : 0x808080u;
            // The grain's size is the same at any side: a larger texture is smoother, not finer.
            const float grain = 0.9f + 0.2f * Noise(float(x) * grainStep, float(y) * grainStep, seed);
            image[size_t(y) * size_t(side) + size_t(x)] = Shade(colour, grain);
        }
    return image;
}

// The boat's deck and cockpit sides in their cell: boards running fore and aft, each
// its own shade of weathered wood with grain along it, dark seams between them and butt
// joints staggered from board to board. The cell's middle half holds the part's UVs: the
// cockpit floor is its middle quarter across.
void DeckBoards(std::vector<uint32_t>& image, int side, int cell)
{
    const int size = side / kPaletteCells, x0 = cell % kPaletteCells * size, y0 = cell / kPaletteCells * size;
    const int board = std::max(size / 32, 2), length = std::max(size / 5, 4);
    constexpr uint32_t kWood = 0x9A8A70, kSeam = 0x3A342C;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const int plank = x / board;
            // Each board's joints fall at a place of its own along it.
            const int offset = int(Hash(plank, 0, 41u) * float(length));
            const bool seam = x % board == board - 1 || (y + offset) % length == 0;
            const int piece = (y + offset) / length;
            const float tone = 0.88f + 0.18f * Hash(plank, piece, 43u);
            const float grain = 0.92f + 0.1f * Noise(float(x) * 0.9f, float(y) * 0.08f, 47u)
                                + 0.04f * Noise(float(x) * 2.0f, float(y) * 0.5f, 53u);
            image[size_t(y0 + y) * size_t(side) + size_t(x0 + x)] = seam ? Shade(kSeam, grain) : Shade(kWood, tone * grain);
        }
}

std::vector<uint32_t> Tinted(std::vector<uint32_t> image, uint32_t tint, float amount)
{
    for (uint32_t& pixel : image)
        pixel = Blend(pixel, tint, amount);
    return image;
}

// A fish's flank seen from the side, u from snout to tail, v from the top to the bottom:
// the back dark, the belly pale, then the species' markings and the eye.
std::vector<uint32_t> Flank(int side, bool bass)
{
    const uint32_t back = bass ? 0x2E4A1E : 0x30503A, flank = bass ? 0x7C9650 : 0x6C8A5A,
                   belly = bass ? 0xE8E4C8 : 0xE8A040;
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) {
            const float u = (float(x) + 0.5f) / float(side), v = (float(y) + 0.5f) / float(side);
            // The body spans v 0.21 .. 0.79 of the side view; fins above and below it.
            const float h = Ramp(v, 0.24f, 0.76f);
            uint32_t colour = h < 0.5f ? Blend(back, flank, h * 2.0f) : Blend(flank, belly, (h - 0.5f) * 2.0f);
            const float n = Noise(u * 12.0f, v * 12.0f, bass ? 11u : 23u);
            if (bass) {
                // The dark lateral band, blotched, from the gill to the tail.
                const float band = 0.5f + 0.035f * std::sin(u * 19.0f) + 0.03f * (n - 0.5f);
                if (std::fabs(v - band) < 0.035f + 0.02f * n && u > 0.12f)
                    colour = Blend(colour, 0x1C2A12, 0.8f);
            } else {
                // Vertical bars down the flank, and an orange breast.
                if (h > 0.1f && h < 0.75f && std::fmod(u * 7.0f + 0.2f * n, 1.0f) < 0.32f && u > 0.2f)
                    colour = Blend(colour, 0x1E3424, 0.55f);
                if (u < 0.2f && h > 0.55f)
                    colour = Blend(colour, 0xE07028, 0.5f);
            }
            colour = Shade(colour, 0.88f + 0.24f * n);
            const float ex = (u - (bass ? 0.1f : 0.17f)) * 5.0f, ey = (v - 0.43f);
            if (ex * ex + ey * ey * 25.0f < 0.0025f * 25.0f)
                colour = kOpaque | 0x101010;
            image[size_t(y) * size_t(side) + size_t(x)] = colour;
        }
    return image;
}

struct tLook
{
    tSkinTexture m_Texture;
    std::function<std::vector<uint32_t>(int)> m_pfnMake;
};

const std::vector<tLook>& Looks()
{
    // Cells by the builders' enumerations above.
    static const std::vector<tLook> looks = {
        // Large enough that the deck's boards read up close from the boat.
        { { "Tolvar/textures/models/boat.tga", 512 },
          [](int side) {
              std::vector<uint32_t> image = Palette({ 0x9A2424, 0xE8E8E0, 0x5A5F66, 0xDADAD2, 0x26282A, 0x34485A, 0xC8BCA0,
                                                      0xFF3020, 0x30E050, 0xFFFFF0, 0x9098A0 },
                                                    side, 1u);
              DeckBoards(image, side, boat::CARPET);
              return image;
          } },
        { { "Tolvar/textures/models/angler.tga", 64 },
          [](int side) { return Palette({ 0xD8A888, 0x3868A8, 0x5A6440, 0x4A3424, 0xA82828 }, side, 2u); } },
        { { "Tolvar/textures/models/guide.tga", 64 },
          [](int side) { return Palette({ 0xC89878, 0xC87830, 0x384050, 0x3A2A1E, 0x2C5030 }, side, 3u); } },
        { { "Tolvar/textures/models/walker.tga", 64 },
          [](int side) { return Palette({ 0xD0A080, 0x806040, 0x484848, 0x30261C, 0x505870 }, side, 4u); } },
        { { "Tolvar/textures/models/lbass.tga", 64 }, [](int side) { return Flank(side, true); } },
        { { "Tolvar/textures/models/sunfish.tga", 64 }, [](int side) { return Flank(side, false); } },
        // The trout silver and rosy over the sunfish's bars, the walleye golden over the bass's band.
        { { "Tolvar/textures/models/trout.tga", 64 }, [](int side) { return Tinted(Flank(side, false), 0xC8B0B8, 0.45f); } },
        { { "Tolvar/textures/models/walleye.tga", 64 }, [](int side) { return Tinted(Flank(side, true), 0xB89A40, 0.4f); } },
        { { "Tolvar/textures/models/tackle.tga", 64 },
          [](int side) {
              return Palette({ 0x283848, 0xC8A070, 0x7A8088, 0xC8D0D8, 0x303030, 0xD8E838, 0x3A6020, 0xD0D8E0, 0x585E66,
                               0x181818 },
                             side, 5u);
          } },
        { { "Tolvar/textures/models/marker.tga", 64 },
          [](int side) { return Palette({ 0xF0C020, 0xD03020, 0xF0F0E8, 0x707478 }, side, 6u); } },
    };
    return looks;
}

} // namespace

cMesh* FlyerMesh(const char* bone, uint16_t shaderSlot)
{
    return RigidMesh(bone, marker::Flyer(), shaderSlot);
}

bool BuildSampleShapes(const std::string& sample, const cModelDef& def, cModelLOD& lod, uint16_t shaderSlot)
{
    const auto found = Builders().find(sample);
    if (found == Builders().end() || !def.m_pSkeleton)
        return false;
    found->second(def, lod, shaderSlot);
    return true;
}

const std::vector<tSkinTexture>& SampleSkinTextures()
{
    static const std::vector<tSkinTexture> textures = [] {
        std::vector<tSkinTexture> out;
        for (const tLook& look : Looks())
            out.push_back(look.m_Texture);
        return out;
    }();
    return textures;
}

std::vector<uint32_t> SampleSkinTexture(const std::string& path)
{
    for (const tLook& look : Looks())
        if (path == look.m_Texture.m_pszPath)
            return look.m_pfnMake(look.m_Texture.m_nSide);
    return {};
}

} // namespace tools
