// One frame of a part's posed bones: every bone under a two-way blender of
// two animations of channel controls (two-key position and rotation
// channels), all in a running cross-fade from the pose they had when the
// blender was applied, and every world transform made current by the part's
// pose of its bones. Beside it a plain reference loop in flat arrays with the
// same keys, weights and matrices, without masks or virtual calls. Both are
// checked to agree after 120 frames before anything is timed, and a frame that
// allocates fails the benchmark: the engine's allocation functions count every
// new and every counted malloc while the timed frames run, after a first frame
// in which the part makes what it keeps for the others.

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "Peers.h"
#include "engine/anim/AnimChannel.h"
#include "engine/anim/AnimControlRepl.h"
#include "engine/anim/Bone.h"
#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelDataPool.h"

namespace {

// One step of the clock, a sixtieth of a second, is the time between two posed frames.
constexpr float FRAME = 1.0f / 60.0f;
constexpr float LENGTH_A = 1.0f, LENGTH_B = 0.8f;
constexpr float WEIGHT_A = 0.3f, WEIGHT_B = 0.7f;
constexpr float BLEND = 1.0f;  // the cross-fade's duration; the clock stays inside it
constexpr int CHECK_FRAMES = 120;

// The keys of bone i in animation a: a small turn about y and a step along x and z.
struct tBoneKeys
{
    tSimplePosKey m_aPos[2];
    tSimpleRotKey m_aRot[2];
};

// Gives both sides the same two keys per channel, worked out from the two numbers alone. Bone 8 in
// animation 1 moves from (0.18, 0.05, 0) to (0.22, 0.1, 0.09) and turns from -6 to 16 degrees.
tBoneKeys Keys(int bone, int anim)
{
    tBoneKeys keys;
    const float base = 0.1f + 0.01f * float(bone);
    keys.m_aPos[0].pos = tVect3(base, 0.05f * float(anim), 0.0f);
    keys.m_aPos[1].pos = tVect3(base + 0.02f * float(anim + 1), 0.1f, 0.03f * float(bone % 5));
    const float degrees[2] = { 3.0f * float(bone % 7) - 9.0f, 10.0f + 4.0f * float(anim) + float(bone % 3) };
    for (int k = 0; k < 2; k++) {
        // Degrees times pi over 360 is half the angle in radians, which a quaternion's sine and
        // cosine take; 16 degrees give about 0.14.
        const float half = degrees[k] * 3.14159265f / 360.0f;
        const tQuaternion q = { 0.0f, std::sin(half), 0.0f, std::cos(half) };
        // Both sides start from the packed key, so whatever packing costs in precision is the same
        // for both.
        PackQuat(q, keys.m_aRot[k].rot);
    }
    return keys;
}

// Serves as the bones' pose when the blender is applied and as the snapshot the plain loop fades
// from, so the two must keep using this one function.
tVect3 StartPos(int bone)
{
    return tVect3(0.1f * float(bone % 3), 0.2f, 0.05f * float(bone % 4));
}

// A binary tree of bones: bone i hangs from bone (i - 1) / 2.
int Parent(int bone)
{
    // Bones 5 and 6 both hang from bone 2. A parent's index is below its child's, which lets one
    // ascending pass find each parent finished.
    return bone == 0 ? -1 : (bone - 1) / 2;
}

float Clock(int frame)
{
    // Wraps just short of the fade's end: frame 59 gives about 0.983 and frame 60 about 0.01. The
    // 120 checked frames therefore pass the wrap twice.
    return std::fmod(float(frame) * FRAME, 0.99f * BLEND);
}

// The part as the engine poses it.
class cEnginePart
{
public:
    // Builds the bones, then the two animations, then the blender over them, and applies it last.
    // A failure is only noted in m_Why, so the caller must read that before posing a frame.
    explicit cEnginePart(int bones) : m_nBones(bones)
    {
        // 64 for a bone in each of the two animations and 1024 over: 5120 for 32 bones. Create2
        // reports when the channels do not fit.
        m_Pak.m_DataPool.m_Pool.SetSize(uint32_t(bones) * 2 * 64 + 1024);
        // The channels below take their keys from the current pak's pool, so it is made current
        // before they are created and reset once the blender is done.
        SetCurrentAnimPak(&m_Pak);
        for (int i = 0; i < bones; i++) {
            auto* bone = static_cast<cBone*>(cBone::CreateModel());
            m_Skeleton.AddBone(bone);
            bone->m_pSkeleton = &m_Skeleton;
            bone->SetName(("bone" + std::to_string(i)).c_str());
            const tVect3 at = StartPos(i);
            bone->SetPosRel(&at);
            if (Parent(i) >= 0)
                m_Skeleton.BoneAt(Parent(i))->AddChild(bone);
            bone->m_pPart = &m_Part;
            // The index is kept in eight bits, so a part here can have at most 256 bones; the
            // benchmarks use 32 and 63.
            bone->m_ucPartIndex = uint8_t(i);
            m_Bones.push_back(bone);
        }
        m_Skeleton.Rebuild();
        m_Part.m_wBoneCount = uint16_t(bones);
        // Taken only after the loop has filled the vector, because a push_back that grows it would
        // move the storage this points to.
        m_Part.m_ppBones = m_Bones.data();

        for (int a = 0; a < 2; a++) {
            cModelAnimBone* anim = m_pAnims[a] = static_cast<cModelAnimBone*>(cModelAnimBone::CreateModel());
            anim->m_fLength = a == 0 ? LENGTH_A : LENGTH_B;
            anim->Create(uint16_t(bones));
            for (int i = 0; i < bones; i++) {
                const tBoneKeys keys = Keys(i, a);
                auto* pos = static_cast<cAnimKeyTimeChannel<tSimplePosKey>*>(
                    cAnimKeyTimeChannel<tSimplePosKey>::CreateModel());
                auto* rot = static_cast<cAnimKeyTimeChannel<tSimpleRotKey>*>(
                    cAnimKeyTimeChannel<tSimpleRotKey>::CreateModel());
                if (!pos->Create2(2) || !rot->Create2(2))
                    m_Why = "no room in the data pool";
                // After a failed Create2 no more keys are written, here or for later bones, as
                // there may be nowhere to put them.
                for (int k = 0; k < 2 && m_Why.empty(); k++) {
                    pos->SetKey(k, keys.m_aPos[k]);
                    // The first key sits at 0 and the second at 65535, so the pair spans the whole
                    // animation; the plain loop scales its time by the same 65535.
                    pos->SetTime(k, k == 0 ? 0 : 65535);
                    rot->SetKey(k, keys.m_aRot[k]);
                    rot->SetTime(k, k == 0 ? 0 : 65535);
                }
                auto* control = static_cast<cAnimControlRepl*>(cAnimControlRepl::CreateModel());
                control->SetPosChannel(pos);
                control->SetRotChannel(rot);
                control->m_pOwner = anim;
                anim->SetControl(i, control);
            }
        }
        m_pBlender = static_cast<cModelAnimBlender*>(cModelAnimBlender::CreateModel());
        m_pBlender->SetSubAnimCount(2);
        m_pBlender->SetSubAnim(0, m_pAnims[0]);
        m_pBlender->SetSubAnim(1, m_pAnims[1]);
        m_pBlender->SetSubAnimWeight(0, WEIGHT_A);
        m_pBlender->SetSubAnimWeight(1, WEIGHT_B);
        m_pBlender->UpdateBlend();
        m_pBlender->Create();
        ResetCurrentDataPool();

        // The part reads its animations through a pointer to an array, so the one-entry list is a
        // member and lives as long as the part.
        m_pList[0] = m_pBlender;
        m_Part.m_ppAnims = m_pList;
        m_Part.m_wAnimCount = 1;
        m_Part.m_nCurAnim = 0;
        // The cross-fade starts from the pose the bones hold when the blender is applied.
        m_Part.m_fBlendDuration = BLEND;
        // With the start and the clock both at zero, the fade's progress in a frame is simply
        // Clock(frame) / BLEND.
        m_Part.m_fBlendStart = 0.0f;
        m_Part.m_fClock = 0.0f;
        m_pBlender->Apply(&m_Part);
    }

    // Takes things down against the order they were made: the bones let go of their controls
    // before the animations that own those controls are destroyed.
    ~cEnginePart()
    {
        for (cBone* bone : m_Bones)
            bone->ReleaseAnimControl();
        // m_Part is declared before m_Bones and m_pList and so outlives them; cleared pointers and
        // counts keep it from holding on to their storage.
        m_Part.m_ppAnims = nullptr;
        m_Part.m_ppBones = nullptr;
        m_Part.m_wBoneCount = m_Part.m_wAnimCount = 0;
        SetCurrentAnimPak(&m_Pak);
        m_pBlender->Destroy();
        m_pAnims[0]->Destroy();
        m_pAnims[1]->Destroy();
        ResetCurrentDataPool();
    }
    cEnginePart(const cEnginePart&) = delete;
    cEnginePart& operator=(const cEnginePart&) = delete;

    // Invalidates all bones before posing, so that each frame does the full work instead of
    // finding transforms still current from the last one.
    void Frame(int frame)
    {
        m_Part.m_fClock = Clock(frame);
        m_Skeleton.InvalidateAll();
        m_Part.PoseBones();
    }

    const float* TM(int bone) const { return m_Bones[size_t(bone)]->GetTM(); }
    float BlenderLength() const { return m_pBlender->m_fLength; }

    std::string m_Why;

private:
    int m_nBones;
    cModelAnimPak m_Pak;
    cBoneSkeleton m_Skeleton;
    cModelPart m_Part;
    std::vector<cBone*> m_Bones;
    cModelAnimBone* m_pAnims[2] = {};
    cModelAnimBlender* m_pBlender = nullptr;
    cModelAnimBone* m_pList[1] = {};
};

// The same frame in flat arrays, in the engine's expressions and order.
class cPlainPart
{
public:
    // The blender's length is handed in from the engine's own blender rather than worked out here,
    // so that both turn the clock into the same phase.
    cPlainPart(int bones, float blenderLength) : m_nBones(bones), m_fBlenderLength(blenderLength)
    {
        m_Keys[0].resize(size_t(bones));
        m_Keys[1].resize(size_t(bones));
        m_Pos.resize(size_t(bones));
        m_BlendPos.resize(size_t(bones));
        // The rotations start at the identity because they double as the first frame's reference,
        // like those of the freshly made bones.
        m_Rot.assign(size_t(bones), g_qIdentity);
        m_TM.assign(size_t(bones) * 16, 0.0f);
        m_Parent.resize(size_t(bones));
        for (int i = 0; i < bones; i++) {
            m_Keys[0][size_t(i)] = Keys(i, 0);
            m_Keys[1][size_t(i)] = Keys(i, 1);
            m_Pos[size_t(i)] = m_BlendPos[size_t(i)] = StartPos(i);
            m_Parent[size_t(i)] = Parent(i);
        }
    }

    void Frame(int frame)
    {
        const float t = Clock(frame);
        const float phase = t / m_fBlenderLength;
        const float lengths[2] = { LENGTH_A, LENGTH_B }, weights[2] = { WEIGHT_A, WEIGHT_B };
        const float f = t / BLEND;
        for (int i = 0; i < m_nBones; i++) {
            // Last frame's result for this bone, copied before the slerp below overwrites it; it
            // decides the signs in the blend.
            const tQuaternion reference = m_Rot[size_t(i)];
            tVect3 sumPos = g_vZero;
            tQuaternion sumRot = { 0.0f, 0.0f, 0.0f, 0.0f };
            for (int a = 0; a < 2; a++) {
                const tBoneKeys& keys = m_Keys[a][size_t(i)];
                // The multiplication and division by the same length look redundant, but they can
                // round, and leaving them out could part the result from the engine's.
                const float u0 = lengths[a] * phase / lengths[a];
                const float u = u0 - std::trunc(u0);
                const float t16 = u * 65535.0f;
                tVect3 p;
                tQuaternion r;
                // At or beyond either end the key is taken as it is; only times strictly between
                // the two are interpolated.
                if (t16 >= 65535.0f) {
                    p = keys.m_aPos[1].pos;
                    UnpackQuat(keys.m_aRot[1].rot, &r);
                } else if (t16 <= 0.0f) {
                    p = keys.m_aPos[0].pos;
                    UnpackQuat(keys.m_aRot[0].rot, &r);
                } else {
                    const float s = t16 / 65535.0f;
                    tSimplePosKey::Interpolate(keys.m_aPos[0], keys.m_aPos[1], s, &p);
                    tSimpleRotKey::Interpolate(keys.m_aRot[0], keys.m_aRot[1], s, &r);
                }
                const float w = weights[a];
                sumPos = tVect3(sumPos.x + p.x * w, sumPos.y + p.y * w, sumPos.z + p.z * w);
                // A quaternion and its negative are the same rotation. One that points away from
                // the reference is added with a negative weight, say -0.7 for 0.7, so that the two
                // do not cancel.
                const float dot = r.x * reference.x + r.y * reference.y + r.z * reference.z + r.w * reference.w;
                const float sign = dot >= 0.0f ? w : -w;
                sumRot = { sumRot.x + r.x * sign, sumRot.y + r.y * sign, sumRot.z + r.z * sign, sumRot.w + r.w * sign };
            }
            const float weight = WEIGHT_A + WEIGHT_B;
            const tVect3 pos(sumPos.x / weight, sumPos.y / weight, sumPos.z / weight);
            tQuaternion q = { sumRot.x / weight, sumRot.y / weight, sumRot.z / weight, sumRot.w / weight };
            // A weighted sum of differing unit quaternions is shorter than one, so it is brought
            // back to unit length before the slerp.
            const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            q = { q.x / length, q.y / length, q.z / length, q.w / length };

            // The cross-fade from the snapshot: the start pose and the identity.
            const tVect3& from = m_BlendPos[size_t(i)];
            // At frame 30 f is about 0.5, which puts the bone halfway between its start position
            // and the blended one.
            m_Pos[size_t(i)] = tVect3(from.x + (pos.x - from.x) * f, from.y + (pos.y - from.y) * f,
                                      from.z + (pos.z - from.z) * f);
            QuatSlerp(g_qIdentity, q, f, &m_Rot[size_t(i)]);

            float rot[9];
            BoneQuatToMatrix(m_Rot[size_t(i)], rot);
            float* tm = &m_TM[size_t(i) * 16];
            const tVect3& at = m_Pos[size_t(i)];
            if (m_Parent[size_t(i)] >= 0) {
                // Already this frame's matrix, since the parent was handled earlier in the same
                // loop.
                const float* P = &m_TM[size_t(m_Parent[size_t(i)]) * 16];
                // Vectors are rows here: the local rotation is multiplied from the left onto the
                // parent's, and the translation lies in elements 12 to 14.
                for (int r = 0; r < 3; r++)
                    for (int c = 0; c < 3; c++)
                        tm[r * 4 + c] = rot[r * 3] * P[c] + rot[r * 3 + 1] * P[4 + c] + rot[r * 3 + 2] * P[8 + c];
                for (int c = 0; c < 3; c++)
                    tm[12 + c] = at.x * P[c] + at.y * P[4 + c] + at.z * P[8 + c] + P[12 + c];
            } else {
                for (int r = 0; r < 3; r++)
                    for (int c = 0; c < 3; c++)
                        tm[r * 4 + c] = rot[r * 3 + c];
                tm[12] = at.x;
                tm[13] = at.y;
                tm[14] = at.z;
            }
            tm[3] = tm[7] = tm[11] = 0.0f;
            tm[15] = 1.0f;
        }
    }

    const float* TM(int bone) const { return &m_TM[size_t(bone) * 16]; }

private:
    int m_nBones;
    float m_fBlenderLength;
    std::vector<tBoneKeys> m_Keys[2];
    std::vector<tVect3> m_Pos, m_BlendPos;
    std::vector<tQuaternion> m_Rot;
    std::vector<float> m_TM;
    std::vector<int> m_Parent;
};

// Null when the two agree on every world transform over the first frames, else why not.
std::string Disagreement(int bones)
{
    // Poses both sides frame by frame from the same start and stops at the first element that
    // differs, so the message names the earliest difference.
    cEnginePart engine(bones);
    if (!engine.m_Why.empty())
        return engine.m_Why;
    cPlainPart plain(bones, engine.BlenderLength());
    for (int frame = 0; frame < CHECK_FRAMES; frame++) {
        engine.Frame(frame);
        plain.Frame(frame);
        // The test is written as not within 1e-5 rather than as greater than it, so that a NaN on
        // either side counts as a disagreement.
        for (int i = 0; i < bones; i++)
            for (int k = 0; k < 16; k++)
                if (!(std::fabs(engine.TM(i)[k] - plain.TM(i)[k]) <= 1e-5f)) {
                    char line[160];
                    snprintf(line, sizeof line, "frame %d, bone %d, element %d: %.7f against the reference's %.7f",
                             frame, i, k, engine.TM(i)[k], plain.TM(i)[k]);
                    return line;
                }
    }
    return {};
}

template <class tPart>
void Measure(benchmark::State& state)
{
    const int bones = int(state.range(0));
    const std::string why = Disagreement(bones);
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    float length = 0.0f;
    {
        // A part made only to learn the blender's length. The braces end it before the part to be
        // timed is made.
        cEnginePart probe(bones);
        length = probe.BlenderLength();
    }
    // The constant condition drops the other branch, so the lambda's return type comes from one
    // kind of part alone.
    auto make = [&]() {
        if constexpr (std::is_same_v<tPart, cEnginePart>)
            return new cEnginePart(bones);
        else
            return new cPlainPart(bones, length);
    };
    tPart* part = make();
    // The first frame makes what the part keeps for the next ones.
    int frame = 0;
    part->Frame(frame++);
    // The earlier setting is put back on each way out after this point, so other benchmarks count
    // as they did before.
    const bool counting = cDebugSystem::m_bCounting;
    cDebugSystem::m_bCounting = true;
    // The counter is seen to move before it is trusted to stand still.
    const int32_t probe = cDebugSystem::m_nNewCalls;
    auto* sample = new std::vector<int>(1);
    // Keeps the compiler from removing the unused new and delete, which it may otherwise do as a
    // pair.
    benchmark::DoNotOptimize(sample);
    delete sample;
    if (cDebugSystem::m_nNewCalls == probe) {
        cDebugSystem::m_bCounting = counting;
        delete part;
        state.SkipWithError("allocations are not counted");
        return;
    }
    // Widened to 64 bits before adding, so that the sum of the two counters cannot overflow.
    const int64_t before = int64_t(cDebugSystem::m_nNewCalls) + cDebugSystem::m_nMallocCalls;
    for (auto _ : state) {
        part->Frame(frame++);
        // Reading the last bone's x position makes the result observable, so the frame's work
        // cannot be optimised away.
        benchmark::DoNotOptimize(part->TM(bones - 1)[12]);
        benchmark::ClobberMemory();
    }
    cDebugSystem::m_bCounting = counting;
    // Read before the part is deleted, and so covers the timed frames alone.
    const int64_t allocated = int64_t(cDebugSystem::m_nNewCalls) + cDebugSystem::m_nMallocCalls - before;
    delete part;
    if (allocated) {
        state.SkipWithError((std::to_string(allocated) + " allocations in the timed frames").c_str());
        return;
    }
    // Items are bones, so the reported rate is bones posed per second and can be compared between
    // sizes.
    state.SetItemsProcessed(int64_t(state.iterations()) * bones);
}

// Registers while statics are initialised, before main runs. 63 bones fill six levels of the tree
// exactly; 32 fill five and put a single bone on the sixth.
const bool s_bRegistered = [] {
    for (const int bones : { 32, 63 }) {
        const std::string group = "BonePose" + std::to_string(bones);
        benchmark::RegisterBenchmark((group + "/Engine").c_str(), Measure<cEnginePart>)
            ->Arg(bones)
            ->Repetitions(9)
            ->DisplayAggregatesOnly(true);
        benchmark::RegisterBenchmark((group + "/PlainLoop").c_str(), Measure<cPlainPart>)
            ->Arg(bones)
            ->Repetitions(9)
            ->DisplayAggregatesOnly(true);
    }
    // Goal: a frame in the plain loop's time.
    bench::ComparePeers("BonePose32", "Engine", "PlainLoop", 1.0);
    return bench::ComparePeers("BonePose63", "Engine", "PlainLoop", 1.0);
}();

} // namespace
