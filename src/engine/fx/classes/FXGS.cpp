/*
 * Emits models as particles, each a small body that falls, spins, bounces and comes to rest.
 * FXEmitterUpdate drives a frame: it calls back into GenerateParticles for bursts, AutoGenerate
 * for the stream and RemoveAt for the dead. Live particles fill slots 0 to count - 1 without gaps.
 * A dead particle's model goes to the pool, where FXGetModel looks by name before it asks the
 * model manager, so Init and Destroy empty the particles before the pool. FXFaceMotion and the
 * small rotation helpers turn a model towards its motion.
 */
#include "engine/fx/classes/FXGS.h"

#include <cmath>
#include <cstring>

#include "engine/core/math/AABB.h"
#include "engine/core/math/RayHit.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXEmitter.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/fx/classes/FXVecOps.h"
#include "engine/fx/core/FXRandom.h"
#include "engine/fx/core/PT.h"
#include "engine/fx/mods/ModBase.h"
#include "engine/fx/mods/ModHelpers.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/render/Font.h"
#include "engine/render/front/Render.h"

namespace {

// AutoGenerate passes the square, 25, because the stream compares squared lengths. An emitter that
// moved 5 or more since the last emission skips the stream for that update instead of leaving a
// line of models across the gap.
constexpr float kJump = 5.0f;
constexpr float kRestSpeed = 8.0f;
constexpr uint8_t kRestBounces = 10;
constexpr uint32_t kCollisionMask = 0x147AB7;
constexpr float kDegreesPerRadian = 57.29578f;

tFXStartAnim s_pfnStartAnim = nullptr;

using fxops::Add;
using fxops::Byte;
using fxops::Mul;
using fxops::Sub;

float Draw01()
{
    return float(RandomInt()) * kFXRandScale;
}

// A 3 x 3 rotation for row vectors.
struct tRot3
{
    float m[3][3];
};

tRot3 RotOf(const float* m44)
{
    tRot3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m44[i * 4 + j];
    return r;
}

// With row vectors the left factor acts first: Product(a, b) turns by a and then by b.
tRot3 Product(const tRot3& a, const tRot3& b)
{
    tRot3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

// For a rotation the transpose is its inverse, which is how FXFaceMotion undoes a turn.
tRot3 Transpose(const tRot3& a)
{
    tRot3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[j][i];
    return r;
}

// The rotation that takes +Z onto the direction, without roll.
tRot3 Facing(const tVect3& u)
{
    // u has to have length 1: then the last row comes out as u itself. Straight up or down h is 0
    // and no yaw can be read, so yaw 0 is taken instead of dividing by zero.
    const float h = std::sqrt(u.x * u.x + u.z * u.z);
    const float sy = h > 0.0f ? u.x / h : 0.0f, cy = h > 0.0f ? u.z / h : 1.0f;
    const float sp = -u.y, cp = h;
    return { { { cy, 0.0f, -sy }, { sp * sy, cp, sp * cy }, { cp * sy, -sp, cp * cy } } };
}

} // namespace

void FXSetStartAnim(tFXStartAnim hook)
{
    s_pfnStartAnim = hook;
}

// Undoes the present facing, which leaves the roll, and then applies the facing of u. The result
// is read back as angles: yaw and pitch from the row that +Z maps to, roll from the +Y row once
// yaw and pitch are taken out. From zero angles, u = (1, 0, 0) gives pitch 0, yaw 90 and roll 0.
tVect3 FXFaceMotion(const tVect3& angles, const tVect3& u)
{
    float m44[16];
    FXRotationMatrix(angles, g_vZero, m44);
    tRot3 s = RotOf(m44);
    const tVect3 f(s.m[2][0], s.m[2][1], s.m[2][2]);
    const float fl = VecLength(&f);
    const tRot3 identity = { { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } } };
    const tRot3 from = fl > 0.0f ? Facing(Mul(f, 1.0f / fl)) : identity;
    s = Product(Product(s, Transpose(from)), Facing(u));
    const float yaw = std::atan2(s.m[2][0], s.m[2][2]);
    const float pitch = std::atan2(-s.m[2][1], std::sqrt(s.m[2][0] * s.m[2][0] + s.m[2][2] * s.m[2][2]));
    float yp44[16];
    FXRotationMatrix(tVect3(pitch * kDegreesPerRadian, yaw * kDegreesPerRadian, 0.0f), g_vZero, yp44);
    const tRot3 back = Transpose(RotOf(yp44));
    const tRot3 row1 = { { { s.m[1][0], s.m[1][1], s.m[1][2] }, { 0, 0, 0 }, { 0, 0, 0 } } };
    const tRot3 w = Product(row1, back);
    const float roll = std::atan2(-w.m[0][0], w.m[0][1]);
    return tVect3(pitch * kDegreesPerRadian, yaw * kDegreesPerRadian, roll * kDegreesPerRadian);
}

cFXGS::~cFXGS()
{
    cFXGS::Destroy();
}

int32_t cFXGS::Init()
{
    FXEmitterInitLimits(*this, GSFLAG_SIZELOOP, GSFLAG_COLORLOOP, kPSMinParticles, kPSMaxParticles);
    // Init again hands what it held back first.
    for (int32_t i = 0; i < count; ++i)
        DeleteParticle(&particles[i]);
    count = 0;
    // Has to follow the loop above, because that loop puts the particles' models into this pool.
    for (int32_t i = 0; i < poolCount; ++i)
        if (g_pModelManager)
            g_pModelManager->RemoveModel(&pool[i], 1);
    delete[] particles;
    delete[] pool;
    particles = new tModelParticle[size_t(maxParticles)]();
    poolCount = 0;
    poolSize = maxParticles;
    pool = new cModel*[size_t(poolSize)]();
    FXModsInit(this);
    SendCmd(FXCMD_RESET);
    return 0;
}

void cFXGS::Destroy()
{
    FXModsDelete(this);
    for (char*& held : modelNames) {
        delete[] held;
        held = nullptr;
    }
    modelCount = 0;
    delete[] animName;
    animName = nullptr;
    for (int32_t i = 0; i < count; ++i)
        DeleteParticle(&particles[i]);
    count = 0;
    delete[] particles;
    particles = nullptr;
    if (pool) {
        for (int32_t i = 0; i < poolCount; ++i)
            if (pool[i] && g_pModelManager)
                g_pModelManager->RemoveModel(&pool[i], 1);
        delete[] pool;
        pool = nullptr;
    }
    poolCount = 0;
}

void cFXGS::SetModels(const char* const* names, int32_t n)
{
    // A second list replaces the first.
    for (char*& held : modelNames) {
        delete[] held;
        held = nullptr;
    }
    modelCount = 0;
    // Null and empty names are skipped and the rest packed together: "a", "", "b" gives modelCount
    // 2, so the random pick in GenerateOneParticle can't land on a hole.
    for (int32_t i = 0; i < n && modelCount < kGSMaxModels; ++i) {
        if (!names[i] || !*names[i])
            continue;
        const size_t length = std::strlen(names[i]);
        modelNames[modelCount] = new char[length + 1];
        std::memcpy(modelNames[modelCount], names[i], length + 1);
        ++modelCount;
    }
}

void cFXGS::SetAnimation(const char* anim)
{
    // Null or empty keeps the animation already set, unlike SetModels, which drops the old list
    // first.
    if (!anim || !*anim)
        return;
    delete[] animName;
    const size_t length = std::strlen(anim);
    animName = new char[length + 1];
    std::memcpy(animName, anim, length + 1);
}

cModel* cFXGS::FXGetModel(const char* modelName)
{
    for (int32_t i = 0; i < poolCount; ++i) {
        const char* held = pool[i]->GetName();
        if (held && !std::strcmp(held, modelName)) {
            // Read before the move overwrites the slot. With four models and a match at 1, two
            // pointers move down, slot 3 is cleared and poolCount becomes 3.
            cModel* model = pool[i];
            std::memmove(pool + i, pool + i + 1, sizeof(cModel*) * size_t(poolCount - i - 1));
            pool[--poolCount] = nullptr;
            return model;
        }
    }
    return g_pModelManager ? g_pModelManager->GetModel(modelName, 0) : nullptr;
}

void cFXGS::FXRemoveModel(cModel* model)
{
    if (!model)
        return;
    if (pool && poolCount < poolSize) {
        pool[poolCount++] = model;
        return;
    }
    if (g_pModelManager)
        g_pModelManager->RemoveModel(&model, 1);
}

void cFXGS::DeleteParticle(tModelParticle* p)
{
    if (p->model) {
        FXRemoveModel(p->model);
        p->model = nullptr;
    }
}

void cFXGS::RemoveAt(int32_t i)
{
    // Releases the model before the slot is overwritten, or its pointer would be lost. The move
    // then copies the later particles down in order and can leave a stale copy just past the new
    // end, which no longer owns its model.
    DeleteParticle(&particles[i]);
    std::memmove(static_cast<void*>(particles + i), particles + i + 1, sizeof(tModelParticle) * size_t(count - i - 1));
    --count;
}

int32_t cFXGS::Update(float dt)
{
    return FXEmitterUpdate(*this, dt, GSFLAG_BURST, space == 1, [this](int32_t i) { RemoveAt(i); });
}

void cFXGS::AutoGenerate(float dt)
{
    FXEmitterStream(*this, kJump * kJump, kPSMaxParticles);
}

// Spreads n particles over the past span: with n 4 and span 0.2 the fractions are 0, 0.25, 0.5 and
// 0.75, and the first step leaves the particles 0, 0.05, 0.1 and 0.15 seconds old.
void cFXGS::GenerateParticles(int32_t n, float span)
{
    for (int32_t k = 0; k < n; ++k) {
        if (count >= maxParticles) {
            // Policy 0 gives up the rest of the request once the container is full; another policy
            // frees one slot for the new particle.
            if (fullPolicy == 0 || count == 0)
                break;
            RemoveAt(FXEmitterVictim(particles, count, uint32_t(fullPolicy)));
        }
        const float frac = float(k) / float(n);
        if (modelCount == 0)
            continue;
        GenerateOneParticle(count, frac);
        UpdateOneParticle(count, frac * span);
        ++count;
    }
}

void cFXGS::GenerateOneParticle(int32_t i, float frac)
{
    const bool world = space == 0;
    // In world space the start slides from the present place back to that of the last emission: at
    // x 10 with emitPos at 6, fraction 0.5 starts at 8. In local space it stays at the origin,
    // because PlaceModel applies the effect's placement later.
    const tVect3 base = world ? Sub(pos, Mul(Sub(pos, emitPos), frac)) : g_vZero;
    const tVect3 angles = world ? Sub(rot, Mul(Sub(rot, emitRot), frac)) : g_vZero;
    float m[16];
    FXRotationMatrix(angles, g_vZero, m);
    tVect3 p, v;
    FXEmitStart(emitShape, uint32_t(shapeType), uint32_t(velType), base, m, g_vZero, false, &p, &v);

    const float t = life != 0.0f ? age / life : 0.0f;
    float mul = 1.0f;
    if (velMul.Get(t, &mul))
        v = Mul(v, mul);
    if (velInherit > 0.0f && lastDt > 0.0f) {
        const tVect3 e = Mul(Sub(pos, prevPos), 1.0f / lastDt);
        if (e.x != 0.0f || e.y != 0.0f || e.z != 0.0f)
            v = Add(v, Mul(e, velInherit));
    }

    tModelParticle& part = particles[i];
    const float spin = FXRandRangeOrLow(-spinRandom, spinRandom);
    float divisors[3];
    for (float& d : divisors)
        d = float(RandomInt() % 3 + 1);
    part.spin = Add(tVect3(spin / divisors[0], spin / divisors[1], spin / divisors[2]), Mul(v, spinFollow));
    part.rot = angles;
    if (rotMode == GSROT_ALL) {
        part.rot.z = Draw01() * 360.0f - 180.0f;
        part.rot.y = Draw01() * 360.0f - 180.0f;
        part.rot.x = Draw01() * 360.0f - 180.0f;
    } else {
        if (rotMode & GSROT_X)
            part.rot.x = Draw01() * 360.0f - 180.0f;
        if (rotMode & GSROT_Y)
            part.rot.y = Draw01() * 360.0f - 180.0f;
        if (rotMode & GSROT_Z)
            part.rot.z = Draw01() * 360.0f - 180.0f;
    }
    part.scale = FXDrawRange(scaleRange, t, 1.0f);
    part.life = FXDrawRange(lifeRange, t, 0.0f);
    uint32_t rgb[3];
    for (uint32_t& c : rgb)
        c = uint32_t(Draw01() * 255.0f);
    part.color = 0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2];

    // Cleared without a release, because the slot may hold the stale pointer RemoveAt left, which
    // it does not own.
    part.model = nullptr;
    if (modelCount > 0 && !(flags & GSFLAG_NOMODELS)) {
        part.model = FXGetModel(modelNames[RandomInt() % modelCount]);
        if (part.model && animName && s_pfnStartAnim && uint16_t(part.model->GetPartCount()) > 0 &&
            part.model->GetPart(0))
            s_pfnStartAnim(part.model, animName);
    }
    part.pos = p;
    part.vel = v;
    part.size = tVect3(1.0f, 1.0f, 1.0f);
    part.age = 0.0f;
    part.restCount = kRestBounces;
    part.oldPos = p;
}

void cFXGS::Collide(tModelParticle& p)
{
    tRayHit hit;
    const int32_t result = FXMoveHit(p.oldPos, p.pos, &hit, kCollisionMask);
    if (result == -1) {
        // On this answer the hit is left unread: a fast particle turns back the way it came, a
        // slow one comes to rest at once where it is.
        if (VecLength(&p.vel) >= kRestSpeed)
            p.vel = Mul(p.vel, -1.0f);
        else
            p.restCount = 0;
        return;
    }
    if (result != 1 || !FXHitBounces(hit))
        return;
    p.spin = Mul(p.spin, bounce);
    p.pos = p.oldPos;
    FXBounce(p.vel, hit.m_vNormal, bounce, scatter);
    if (VecLength(&p.vel) < kRestSpeed && --p.restCount == 0)
        p.pos = Add(hit.m_vPoint, Mul(hit.m_vNormal, 0.02f));
}

void cFXGS::UpdateOneParticle(int32_t i, float dt)
{
    tModelParticle& p = particles[i];
    const float k = FXFrictionK(uint32_t(frictionMode), friction, dt);
    tVect3 a = Sub(gForce, Mul(p.vel, k));
    for (int32_t m = 0; m < modCount; ++m) {
        cModBase* mod = mods[m];
        if (!mod || !(mod->phases & FXMODPHASE_FORCE))
            continue;
        mod->particleIndex = i;
        // The modifier reads the acceleration summed so far, so order matters: a later one sees
        // what the earlier ones added. The pointer is to a local and holds for this call.
        mod->input = &a;
        mod->Do();
        a = Add(a, tVect3(mod->params[0], mod->params[1], mod->params[2]));
    }
    p.age += dt;
    // A resting particle skips motion and collision, yet goes on ageing and following its size and
    // colour keys until its life ends.
    if (p.restCount > 0) {
        p.vel = Add(p.vel, Mul(a, dt));
        p.oldPos = p.pos;
        p.pos = Add(p.pos, Mul(p.vel, dt));
        for (int axis = 0; axis < 3; ++axis) {
            float& w = p.spin[axis];
            if (w > 0.0f)
                w = std::fmax(0.0f, w - spinDamping * dt);
            else if (w < 0.0f)
                w = std::fmin(0.0f, w + spinDamping * dt);
        }
        // Turns the combined mode into a mask for the bit tests below. An axis without its bit
        // keeps its angle here, though its spin is still damped.
        const int32_t axes = rotMode == GSROT_ALL ? 0xE : rotMode;
        for (int axis = 0; axis < 3; ++axis)
            if (axes & (GSROT_X << axis))
                p.rot[axis] += p.spin[axis] * dt;
        if (collision != 0 && g_fxManager && g_fxManager->world)
            Collide(p);
    }
    const float t = p.life != 0.0f ? p.age / p.life : 0.0f;
    float size[3] = { 0.0f, 0.0f, 0.0f };
    sizeKeys.Get(t, size);
    p.size = Mul(tVect3(size[0], size[1], size[2]), p.scale);
    float q[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    colorKeys.Get(t, q);
    const float factor = lighting != 0 ? light : 1.0f;
    // Keys and base colour multiply, and light touches red, green and blue but not alpha: alpha
    // 0.5 in the keys and 0.5 in the base gives 0.25.
    p.color = Byte(q[3] * baseColor[3]) << 24 | Byte(q[0] * baseColor[0] * factor) << 16 |
              Byte(q[1] * baseColor[1] * factor) << 8 | Byte(q[2] * baseColor[2] * factor);
    PlaceModel(p, dt);
}

void cFXGS::PlaceModel(tModelParticle& p, float dt)
{
    tAABB box;
    if (!p.model) {
        box.min = Sub(pos, tVect3(0.01f, 0.01f, 0.01f));
        box.max = Add(pos, tVect3(0.01f, 0.01f, 0.01f));
    } else {
        if (rotMode & GSROT_FACEMOTION) {
            const tVect3 d = Sub(p.pos, p.oldPos);
            const float length = VecLength(&d);
            // A bounce that does not end in rest puts pos back on oldPos, so the length is 0 and
            // the model keeps its last angles.
            if (length > 0.0f)
                p.rot = FXFaceMotion(p.rot, Mul(d, 1.0f / length));
        }
        float s[16];
        FXRotationMatrix(p.rot, p.pos, s);
        // Scaling the first three rows stretches the model along its own axes before it is turned;
        // the last row, the position, is left alone.
        for (int32_t j = 0; j < 3; ++j) {
            s[0 + j] *= p.size.x;
            s[4 + j] *= p.size.y;
            s[8 + j] *= p.size.z;
        }
        float tm[16];
        if (space == 1) {
            float fx[16];
            FXPlacementMatrix(this, fx);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    tm[r * 4 + c] = s[r * 4] * fx[c] + s[r * 4 + 1] * fx[4 + c] + s[r * 4 + 2] * fx[8 + c] +
                                    s[r * 4 + 3] * fx[12 + c];
        } else {
            std::memcpy(tm, s, sizeof(tm));
        }
        p.model->SetTM(tm);
        p.model->Update(dt);
        p.model->GetAABB(&box);
    }
    // The box can just grow here; FXEmitterUpdate sets it back to a small one at the start of an
    // update.
    for (int axis = 0; axis < 3; ++axis) {
        boxMin[axis] = std::fmin(boxMin[axis], box.min[axis]);
        boxMax[axis] = std::fmax(boxMax[axis], box.max[axis]);
    }
}

int32_t cFXGS::Draw()
{
    if (!particles)
        return -1;
    if (state == FXSTATE_REMOVE)
        return 1;
    if (g_pRender) {
        const uint32_t ambient = g_pRender->m_dwAmbient;
        g_pRender->m_dwAmbient = 0;
        for (int32_t i = 0; i < count; ++i) {
            tModelParticle& p = particles[i];
            if (!p.model)
                continue;
            const float colour[4] = { float((p.color >> 16) & 0xFF) / 255.0f, float((p.color >> 8) & 0xFF) / 255.0f,
                                      float(p.color & 0xFF) / 255.0f, float(p.color >> 24) / 255.0f };
            p.model->SetColor(colour);
            p.model->Draw();
        }
        // One flush covers the whole loop and comes while the ambient is still 0.
        g_pRender->Flush();
        g_pRender->m_dwAmbient = ambient;
    }
    FXModsDraw(this);
    return 0;
}

void cFXGS::SendCmd(int32_t command)
{
    if (command != FXCMD_RESET) {
        FXEmitterCommand(*this, command, GSFLAG_BURST);
        return;
    }
    ResetMotion();
    light = FXProbeLight(uint32_t(lighting), pos);
    // The models go to the pool while it has room, so a replay can take them up again by name. The
    // test allows for a null array, as Destroy leaves it.
    for (int32_t i = 0; particles && i < count; ++i)
        DeleteParticle(&particles[i]);
    count = 0;
}

void cFXGS::DrawDebugInfo(float x, float y, cFont* font)
{
    if (!font)
        return;
    cFXBase::DrawDebugInfo(x, y, font);
    // Red marks a full container, the point where fullPolicy starts to decide.
    font->m_dwColour = count == maxParticles ? 0xFFFF0000 : 0xFFFFFFFF;
    font->Printf(x, y + 36.0f, "container: %i / %i ", count, maxParticles);
}
