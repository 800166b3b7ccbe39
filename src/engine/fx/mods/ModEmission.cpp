/*
 * Decides whether and how a particle system's new particles come to be. The emission modifiers
 * find their owner as a cFXPS, let it generate the particle in the given slot, and then may rework
 * the result or set the rate; -1 tells the caller of FXModEmit that no particle was made. The
 * input modifier works on updates instead, blending between two ends of each chosen parameter and
 * overwriting the owner's values.
 */
#include "engine/fx/mods/ModEmission.h"

#include "engine/core/system/Random.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/fx/core/FXRandom.h"
#include "engine/fx/mods/ModHelpers.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelMesh.h"
#include "engine/render/front/Render.h"

namespace {

// The owner as a particle system that generates its own particles.
cFXPS* Generating(cFXBase* owner)
{
    // The cast gives null for a null owner as well as for another class, so callers need one test
    // for both.
    return dynamic_cast<cFXPS*>(owner);
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Writes the values as the one key of an array that holds exactly one.
void SetConstant(cKeyArrayEx& keys, const float* v)
{
    // Arrays with several keys, or none, keep their contents. v must supply keys.dim floats.
    if (keys.count != 1)
        return;
    for (int32_t k = 0; k < keys.dim; ++k)
        keys.values[k] = v[k];
}

} // namespace

int32_t cModGenerator::Do()
{
    cFXPS* ps = Generating(owner);
    if (!ps || !ps->carrier)
        return -1;
    const int32_t i = particleIndex;
    // Generation comes first because GetValues takes the speed from the velocity it sets and then
    // replaces position and direction.
    ps->GenerateOneParticle(i, params[0]);
    GetValues(*ps->GetParticlePos(i), *ps->GetParticleVel(i));
    return 0;
}

void cModGenerator::GetValues(tVect3& position, tVect3& velocity)
{
    const char* names[kFXMaxCarrierBones] = {};
    const uint16_t n = uint16_t(FXCarrierNames(owner, FXBONES_GENERATOR, names));
    // Returning here also keeps the modulo below from dividing by zero.
    if (n == 0)
        return;
    const char* name = names[RandomInt() % n];
    if (!name || !*name)
        return;
    cBoneStatic* root = owner->carrier->GetRoot();
    cBoneSkeleton* skeleton = root ? root->GetBoneSkel() : nullptr;
    cModel* model = skeleton ? skeleton->GetModel() : nullptr;
    // The type test has to come before the cast to cModelMesh, which checks nothing itself.
    if (!model || model->GetModelType() != cModel::MODEL_MESH)
        return;
    cMesh* mesh = static_cast<cModelMesh*>(model)->GetMesh(name, 0);
    // A mesh without vertices has nothing to emit from.
    if (!mesh || mesh->m_wVertCount == 0)
        return;
    if (useTris) {
        RandomInt();
        return;
    }
    const uint16_t v = uint16_t(RandomInt() % mesh->m_wVertCount);
    // The speed is read before the velocity is overwritten: a particle generated at speed 3 on a
    // vertex with normal (0, 1, 0) leaves with (0, 3, 0).
    const float speed = VecLength(&velocity);
    tVect3 normal;
    mesh->GetVertPos(&position, skeleton->GetBones(), v);
    mesh->GetVertNor(&normal, skeleton->GetBones(), v);
    velocity = tVect3(normal.x * speed, normal.y * speed, normal.z * speed);
}

int32_t cModLodDebit::Do()
{
    cFXPS* ps = Generating(owner);
    if (!ps)
        return -1;
    // Without a renderer the distance is measured from the origin.
    const tVect3 eye = g_pRender ? g_pRender->GetCamera().GetPosition() : g_vZero;
    const tVect3 d(eye.x - ps->pos.x, eye.y - ps->pos.y, eye.z - ps->pos.z);
    const float distance = VecLength(&d);
    if (distance > farDistance)
        return -1;
    if (distance > nearDistance) {
        // p falls from 1 at the near distance to 0 at the far one: with the defaults 4 and 20, a
        // distance of 12 gives 0.5. Equal distances never get here, so the division is by more
        // than zero.
        const float p = 1.0f - (distance - nearDistance) / (farDistance - nearDistance);
        if (float(RandomInt()) * kFXRandScale > p)
            return -1;
    }
    ps->GenerateOneParticle(particleIndex, params[0]);
    return 0;
}

int32_t cModSpeeder::Do()
{
    cFXPS* ps = Generating(owner);
    // Equal speed limits are refused because the difference divides below.
    if (!ps || speedMin == speedMax || speedMin < 0.0f || speedMax < 0.0f || debitMin > debitMax || debitMin < 0.0f ||
        debitMax < 0.0f)
        return -1;
    const tVect3 moved(ps->pos.x - ps->prevPos.x, ps->pos.y - ps->prevPos.y, ps->pos.z - ps->prevPos.z);
    // The effect's own speed over its last step; a step of no duration counts as standing still.
    speed = ps->lastDt == 0.0f ? 0.0f : VecLength(&moved) / ps->lastDt;
    const int32_t i = particleIndex;
    ps->GenerateOneParticle(i, params[0]);
    // Slower than the minimum emits at the minimum's rate: a system that stopped at once
    // would otherwise keep the rate of its last fast step for good.
    if (speed < speedMin) {
        if (ps->debit.count >= 1)
            ps->debit.values[0] = debitMin;
        // The particle has already been generated, so the answer is 0 although nothing about it
        // was reshaped.
        return 0;
    }
    // With the defaults, a speed of 5 gives t = 0.5 and a debit of 5; anything above the maximum
    // counts as 1.
    const float t = speed > speedMax ? 1.0f : (speed - speedMin) / (speedMax - speedMin);
    tParticle& p = ps->particles[i];
    p.life += t * lifeFactor;
    if (p.life < 0.0f)
        p.life = 0.0f;
    p.scale += t * scaleFactor;
    if (p.scale < 0.0f)
        p.scale = 0.0f;
    const float length = VecLength(&p.vel);
    const float add = t * speedFactor / (length > 0.0f ? length : 1.0f);
    p.vel = tVect3(p.vel.x + p.vel.x * add, p.vel.y + p.vel.y * add, p.vel.z + p.vel.z * add);
    if (ps->debit.count >= 1)
        ps->debit.values[0] = Lerp(debitMin, debitMax, t);
    return 0;
}

int32_t cModInput::Update(float dt)
{
    // The defaults of value and previous differ, so an untouched modifier still writes once. Later
    // changes to targets, limits or ranges take effect only when value changes again.
    if (value == previous)
        return 0;
    float t;
    // The negated tests send a NaN to the low end, and with low equal to high one of them always
    // holds, so the division is never reached.
    if (!(value > low))
        t = 0.0f;
    else if (!(value < high))
        t = 1.0f;
    else {
        t = (value - low) / (high - low);
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }
    if (cFXPS* ps = dynamic_cast<cFXPS*>(owner)) {
        if (targets & MODINPUT_DEBIT) {
            const float v = Lerp(debit[0], debit[1], t);
            SetConstant(ps->debit, &v);
        }
        if (targets & MODINPUT_VELMUL) {
            const float v = Lerp(velMul[0], velMul[1], t);
            SetConstant(ps->velMul, &v);
        }
        if (targets & MODINPUT_SCALE) {
            // Elements 0 and 1 are the pair at the low end, 2 and 3 the pair at the high end: { 1,
            // 2, 3, 6 } at t = 0.5 gives 2 and 4.
            const float v[2] = { Lerp(scale[0], scale[2], t), Lerp(scale[1], scale[3], t) };
            SetConstant(ps->scaleRange, v);
        }
        if (targets & MODINPUT_LIFE) {
            const float v[2] = { Lerp(life[0], life[2], t), Lerp(life[1], life[3], t) };
            SetConstant(ps->lifeRange, v);
        }
        // Colour is plain floats, so no key count stands in the way; the fourth channel has its
        // own flag.
        if (targets & MODINPUT_COLOR)
            for (int32_t c = 0; c < 3; ++c)
                ps->baseColor[c] = Lerp(color[c], color[4 + c], t);
        if (targets & MODINPUT_ALPHA)
            ps->baseColor[3] = Lerp(color[3], color[7], t);
    }
    previous = value;
    return 0;
}

cModInput* FXFindInput(cFXBase* fx)
{
    if (!fx || (fx->classId != CLASSID_CFXPS && fx->classId != CLASSID_CFXPST && fx->classId != CLASSID_CFXGS))
        return nullptr;
    // The cast below relies on classId, which the constructor of cModInput sets.
    for (int32_t i = 0; i < fx->modCount; ++i)
        if (fx->mods[i] && fx->mods[i]->classId == CLASSID_CMODINPUT)
            return static_cast<cModInput*>(fx->mods[i]);
    return nullptr;
}

void FXRegisterEmissionModifiers()
{
    RegisterModifier(CLASSID_CMODGENERATOR, []() -> cModBase* { return new cModGenerator; });
    RegisterModifier(CLASSID_CMODLODDEBIT, []() -> cModBase* { return new cModLodDebit; });
    RegisterModifier(CLASSID_CMODSPEEDER, []() -> cModBase* { return new cModSpeeder; });
    RegisterModifier(CLASSID_CMODINPUT, []() -> cModBase* { return new cModInput; });
}
