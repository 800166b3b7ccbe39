// The vehicle's parts, its shape against the level and its valid-position memory.

#include "engine/dynamics/vehicle/PhysVehicle.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/dynamics/vehicle/PhysGearbox.h"
#include "engine/dynamics/vehicle/VehicleMath.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/body/SphereLevel.h"
#include "engine/physics/manager/PhysBoxBsp.h"
#include "engine/physics/manager/PhysLevel.h"
#include "engine/physics/manager/PhysManager.h"

using vehicle::Row;
using vehicle::Turned;

namespace {

// Sizes the two stack arrays that BABoxOnBsp fills. The loops in the vehicle's TestCollisions read
// up to BSP_BOX_RECORDS entries of them, so this must not drop below that constant.
constexpr int32_t LEVEL_CONTACTS = 16;
constexpr float FAR = 9999999.0f;
// Squared, because it is compared with VecLengthSq: two positions up to 5 units apart count as the
// same place.
constexpr float SAME_PLACE_SQ = 25.0f;
constexpr float VALID_INTERVAL = 3.0f;
// The smallest y a contact normal may have for a position to be remembered. For a unit normal that
// is a tilt of about 75 degrees.
constexpr float GROUND_NORMAL_Y = 0.25f;
// The cosine of about 26 degrees, compared with a contact normal's share along the vehicle's up.
constexpr float UP_CONE = 0.9f;

// Grows the box just enough to hold p. FillAABB starts from an inverted box (min at FAR, max at
// -FAR), so the first point fixes both corners.
void Widen(tAABB* box, const tVect3& p)
{
    for (int k = 0; k < 3; k++) {
        if (p[k] < box->min[k])
            box->min[k] = p[k];
        // Not an else-if: against the inverted start box the first point has to set min and max in
        // the same pass.
        if (p[k] > box->max[k])
            box->max[k] = p[k];
    }
}

// Looks the level query up afresh on each call. The result is null while the table or its Bsp
// entry is absent, so callers test it before use.
cPhysBspQuery* Level()
{
    const tPhysLevel* table = GetPhysLevel();
    return table && table->Bsp ? table->Bsp() : nullptr;
}

cPhysicsObject* MakeVehicle()
{
    return new cPhysVehicle;
}

} // namespace

void RegisterPhysVehicleKind()
{
    cPhysManager::s_pfnMakeVehicle = MakeVehicle;
}

// Wheel

cPhysWheel::cPhysWheel() : m_pHit(new tRayHit{})
{
}

cPhysWheel::~cPhysWheel()
{
    delete m_pHit;
}

// Clears the old contact first, so an early return leaves zero vectors and no ground flag. The
// vehicle's own collision step does not come through here: it uses the suspension's ray and then
// SolveColisions.
int32_t cPhysWheel::TestCollisions()
{
    guard(cPhysWheel::TestCollisions);
    m_vContactPoint = g_vZero;
    m_vContactNormal = g_vZero;
    m_dwWheelFlags &= ~WHEEL_ON_GROUND;
    cPhysBspQuery* level = Level();
    if (!level)
        return 0;
    const tVect3 centre = m_pBody->m_vPosition;
    // Lower than any real contact, so the first one found wins. With terrain at y 2.0 and brush
    // points at 1.8 and 2.3, the point at 2.3 and its normal are kept.
    float bestHeight = -1e18f;
    tVect3 bestPoint = g_vZero, bestNormal = g_vZero;
    tVect3 normal, point;
    if (SphereOnTerrain(centre, m_fRadius, level, &normal, &point)) {
        m_dwWheelFlags |= WHEEL_ON_GROUND;
        bestHeight = point.y;
        bestPoint = point;
        bestNormal = normal;
    }
    constexpr int32_t BRUSH_CONTACTS = 8;
    // Goes in as the room in the arrays and is read back as the number found; the loop still
    // bounds its index by the array size.
    int32_t count = BRUSH_CONTACTS;
    float depths[BRUSH_CONTACTS];
    tVect3 normals[BRUSH_CONTACTS], points[BRUSH_CONTACTS];
    if (SphereVsBsp(centre, m_fRadius, level, &count, depths, normals, points)) {
        m_dwWheelFlags |= WHEEL_ON_GROUND;
        for (int32_t i = 0; i < count && i < BRUSH_CONTACTS; i++)
            if (points[i].y > bestHeight) {
                bestHeight = points[i].y;
                bestPoint = points[i];
                bestNormal = normals[i];
            }
    }
    if (!(m_dwWheelFlags & WHEEL_ON_GROUND))
        return 0;
    m_vContactPoint = bestPoint;
    m_vContactNormal = bestNormal;
    level->AddDebugLine(bestPoint, VecSum(bestPoint, bestNormal), 0xFFFFFFFFu);
    return 1;
    unguard;
}

void cPhysWheel::SolveColisions()
{
    if (!(m_dwWheelFlags & WHEEL_ON_GROUND) || !m_pVehicle)
        return;
    const tVect3 up = Row(m_pVehicle->m_pBody->m_mBasis, 1);
    m_pBody->m_vPosition = VecSum(m_vContactPoint, VecTimes(up, m_fRadius - 0.1f));
}

// Alternates a skidding wheel between released and locked by editing its flags; ComputeTraction
// reads WHEEL_SKIDDING again straight afterwards. It works only under VEHICLE_BRAKING, so the hand
// brake alone does not start the cycle.
void cPhysWheel::ABS(int32_t skidding)
{
    const cPhysVehicle* v = m_pVehicle;
    const bool active = v && (v->m_wFlags & VEHICLE_ABS) && (v->m_wFlags & VEHICLE_BRAKING) &&
                        VecLength(&v->m_pBody->m_vLinearSpeed) >= 0.1f;
    if (!active) {
        m_dwWheelFlags &= ~WHEEL_ABS_RELEASE;
        return;
    }
    if (!skidding) {
        m_dwWheelFlags &= ~WHEEL_ABS_RELEASE;
        m_nAbsCounter = 0;
        return;
    }
    // For a wheel that keeps skidding from counter 0, the first call only arms the release. The
    // next ten calls clear the skid while the counter climbs to 10. Then the wheel is locked for
    // four calls as the counter falls 7, 4, 1, -2, after which the release is armed again and the
    // counter restarts at 0.
    if (m_nAbsCounter < 10 && (m_dwWheelFlags & WHEEL_ABS_RELEASE)) {
        m_nAbsCounter++;
        m_dwWheelFlags &= ~WHEEL_SKIDDING;
    } else if (m_nAbsCounter > 0) {
        m_nAbsCounter -= 3;
        m_dwWheelFlags = (m_dwWheelFlags | WHEEL_SKIDDING) & ~WHEEL_ABS_RELEASE;
    } else {
        m_dwWheelFlags |= WHEEL_ABS_RELEASE;
        m_nAbsCounter = 0;
    }
}

// Suspension

int32_t cPhysSuspension::TestCollisions()
{
    guard(cPhysSuspension::TestCollisions);
    if (!m_pWheel || !m_pVehicle)
        return 0;
    cPhysWheel& wheel = *m_pWheel;
    const tVect3 up = Row(m_pVehicle->m_pBody->m_mBasis, 1);
    const tVect3 down = VecTimes(up, -1.0f);
    const float length = wheel.m_fRadius + m_fMaxLength - 0.1f;
    // Cleared before any of the tests below can return, so a miss leaves the wheel in the air
    // instead of on last step's ground.
    wheel.m_dwWheelFlags &= ~WHEEL_ON_GROUND;
    cPhysBspQuery* level = Level();
    if (!level || level->HitCache(m_vMount, down, length, wheel.m_pHit) != 1)
        return 0;
    const tRayHit& hit = *wheel.m_pHit;
    tVect3 s = m_vSpring;
    VecNormalize(&s);
    // A surface facing away from the spring cannot carry the wheel, so such a hit counts as no
    // ground.
    if (VecDot(s, hit.m_vNormal) < 0.0f)
        return 0;
    // An entity hit leaves the last level surface in place.
    if (hit.m_nKind != RAYHIT_ENTITY)
        wheel.m_nSurface = hit.m_nMaterial;
    // The vehicle's up stands in for the surface normal, so the spring and tyre forces built on it
    // follow the body's tilt and not the slope under the wheel.
    wheel.m_vContactNormal = up;
    wheel.m_vContactPoint = hit.m_vPoint;
    wheel.m_dwWheelFlags |= WHEEL_ON_GROUND;
    if (hit.m_nKind == RAYHIT_TERRAIN)
        wheel.m_dwWheelFlags |= WHEEL_ON_TERRAIN;
    else
        wheel.m_dwWheelFlags &= ~WHEEL_ON_TERRAIN;
    return 1;
    unguard;
}

// Vehicle

cPhysVehicle::cPhysVehicle() : cPhysicsObject(KIND, 0), m_pMemory(new cDynamicStack<cPhysState>(MEMORY))
{
    guard(cPhysVehicle::cPhysVehicle);
    m_iType = KIND;
    if (m_pBody)
        m_pBody->SetMaxSpeeds(50.0f, 20.0f);
    unguard;
}

cPhysVehicle::~cPhysVehicle()
{
    ClearCollBoxes();
    FreeParts();
    delete m_pMemory;
}

// Serves the destructor as well as Create, so every pointer it deletes is nulled afterwards. The
// null tests in the loops cover a vehicle whose parts were never built. m_pHull is left alone.
void cPhysVehicle::FreeParts()
{
    for (uint32_t i = 0; m_ppWheels && i < m_nWheels; i++)
        delete m_ppWheels[i];
    for (uint32_t i = 0; m_ppSuspensions && i < m_nWheels; i++)
        delete m_ppSuspensions[i];
    delete[] m_ppWheels;
    delete[] m_ppSuspensions;
    delete[] m_pTraction;
    delete[] m_pMountOffsets;
    delete[] m_pSpareVectors;
    delete[] m_pSpin;
    delete m_pWinch;
    delete m_pGearbox;
    for (cPhysDifferential*& d : m_apDifferentials) {
        delete d;
        d = nullptr;
    }
    delete[] m_pAxleCentres;
    delete[] m_pAxleDrops;
    delete[] m_pAxleHalfTracks;
    m_ppWheels = nullptr;
    m_ppSuspensions = nullptr;
    m_pTraction = m_pMountOffsets = m_pSpareVectors = m_pAxleCentres = nullptr;
    m_pSpin = nullptr;
    m_pWinch = nullptr;
    m_pGearbox = nullptr;
    m_pAxleDrops = m_pAxleHalfTracks = nullptr;
    // The axle arrays are gone, and code that indexes them checks m_nAxles first.
    m_nAxles = 0;
}

bool cPhysVehicle::Frozen() const
{
    return (m_pBody->m_dwFlags & PHYS_FROZEN) != 0;
}

// Detached wheels are ignored, so a vehicle with no mounted wheel at all also yields true.
bool cPhysVehicle::AllMountedOnGround() const
{
    for (uint32_t i = 0; i < m_nWheels; i++) {
        const uint32_t f = m_ppWheels[i]->m_dwWheelFlags;
        if ((f & WHEEL_MOUNTED) && !(f & WHEEL_ON_GROUND))
            return false;
    }
    return true;
}

bool cPhysVehicle::WheelMissing() const
{
    for (uint32_t i = 0; i < m_nWheels; i++)
        if (!(m_ppWheels[i]->m_dwWheelFlags & WHEEL_MOUNTED))
            return true;
    return false;
}

void cPhysVehicle::Create()
{
    guard(cPhysVehicle::Create);
    const uint32_t n = m_nWheels;
    // A second Create replaces the parts of the first.
    {
        // SetNumWheels has already allocated the axle arrays for the coming build, and FreeParts
        // would delete them. They are set aside with their count, the members are nulled, and both
        // are put back afterwards.
        const int32_t axles = m_nAxles;
        tVect3* centres = m_pAxleCentres;
        float* drops = m_pAxleDrops;
        float* tracks = m_pAxleHalfTracks;
        m_pAxleCentres = nullptr;
        m_pAxleDrops = m_pAxleHalfTracks = nullptr;
        FreeParts();
        m_nAxles = axles;
        m_pAxleCentres = centres;
        m_pAxleDrops = drops;
        m_pAxleHalfTracks = tracks;
    }
    m_ppSuspensions = new cPhysSuspension*[n]();
    m_ppWheels = new cPhysWheel*[n]();
    m_pTraction = new tVect3[n]();
    // Left without values here; the loop below gives each wheel the identity, which Integrate then
    // multiplies by a small turn per step.
    m_pSpin = new float[n][9];
    for (uint32_t i = 0; i < n; i++) {
        cPhysWheel* wheel = new cPhysWheel;
        m_ppWheels[i] = wheel;
        if (i < 2)
            wheel->m_dwWheelFlags |= WHEEL_FRONT;
        else
            wheel->m_dwWheelFlags &= ~WHEEL_FRONT;
        wheel->m_pBody->m_nObjIndex = int32_t(i);
        wheel->m_pVehicle = this;
        cPhysSuspension* susp = new cPhysSuspension;
        m_ppSuspensions[i] = susp;
        susp->m_pWheel = wheel;
        susp->m_pVehicle = this;
        Mat33Copy(m_pSpin[i], g_mIdentity33);
    }
    m_pMountOffsets = new tVect3[n]();
    m_pSpareVectors = new tVect3[n]();
    m_pWinch = new cPhysWhinch;
    m_pWinch->m_pVehicle = this;
    // The flag is read at build time, so changing it later does not swap the gearbox.
    m_pGearbox = (m_wFlags & VEHICLE_AUTOMATIC) ? new cPhysGearboxAutomatic : new cPhysGearbox;
    m_pGearbox->SetMaxFwGearNum(5);
    m_pGearbox->SetMaxRvGear(1);
    m_pGearbox->m_pVehicle = this;
    m_pGearbox->Build();
    m_pGearbox->m_fEngineSpeed = 1200.0f;
    if (m_pGearbox->GetGear() == 0)
        m_pGearbox->ShiftUp();
    // Entry 0 keeps its initial 0.5. GetFinalDrive picks entry 1 for modes 17 and 18, entry 2 for
    // 36 and entry 3 for 40.
    m_afFinalDrive[1] = 2.3f;
    m_afFinalDrive[2] = 2.3f;
    m_afFinalDrive[3] = 2.6f;
    EngineStart();
    for (cPhysDifferential*& d : m_apDifferentials)
        d = new cPhysDifferential;
    // Has to come after the wheels and differentials exist, because it writes the driven flag of
    // every wheel and the lock of the centre differential.
    SetDriveMode(18);
    unguard;
}

// Comes before Create, which builds its parts for this count. Two wheels make an axle and an odd
// one adds none: 5 wheels give 2 axles.
void cPhysVehicle::SetNumWheels(uint32_t n)
{
    guard(cPhysVehicle::SetNumWheels);
    m_nWheels = n;
    delete[] m_pAxleCentres;
    delete[] m_pAxleDrops;
    delete[] m_pAxleHalfTracks;
    m_nAxles = int32_t(n / 2);
    m_pAxleCentres = new tVect3[size_t(m_nAxles)]();
    m_pAxleDrops = new float[size_t(m_nAxles)]();
    m_pAxleHalfTracks = new float[size_t(m_nAxles)]();
    unguard;
}

// Gives null for a negative or too large index and before Create has built the wheels.
cPhysWheel* cPhysVehicle::GetWheel(int32_t i) const
{
    return i >= 0 && uint32_t(i) < m_nWheels && m_ppWheels ? m_ppWheels[i] : nullptr;
}

cPhysSuspension* cPhysVehicle::GetSusp(int32_t i) const
{
    return i >= 0 && uint32_t(i) < m_nWheels && m_ppSuspensions ? m_ppSuspensions[i] : nullptr;
}

void cPhysVehicle::GetWheelTM(float out[16], int32_t i) const
{
    std::memset(out, 0, 16 * sizeof(float));
    const cPhysWheel* wheel = GetWheel(i);
    if (!wheel) {
        out[0] = out[5] = out[10] = out[15] = 1.0f;
        return;
    }
    const cPhysObj& b = *wheel->m_pBody;
    // Spreads nine packed values over rows of four: entry 5 of the basis (row 1, column 2) lands
    // at entry 6. The fourth column keeps the zeros from memset.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            out[4 * r + c] = b.m_mBasis[3 * r + c];
    out[12] = b.m_vPosition.x;
    out[13] = b.m_vPosition.y;
    out[14] = b.m_vPosition.z;
    out[15] = 1.0f;
}

// Only the lowest bit of each argument counts, so a value of 2 clears the rigid flag. A rigid axle
// skips the half-track placement in TestCollisions and the camber turn in Integrate.
void cPhysVehicle::SetAxleState(int32_t front, int32_t rear)
{
    m_wFlags = uint16_t((m_wFlags & ~(VEHICLE_FRONT_RIGID | VEHICLE_REAR_RIGID)) | ((front & 1) ? VEHICLE_FRONT_RIGID : 0) |
                        ((rear & 1) ? VEHICLE_REAR_RIGID : 0));
}

void cPhysVehicle::SetAxleParams(int32_t axle, float gain, float offset)
{
    if (axle < 0 || axle > 1)
        return;
    m_afCamberGain[axle] = gain;
    m_afCamberOffset[axle] = offset;
}

// m_nBoxes keeps its old value, which is why every loop over the boxes also tests m_pBoxes.
void cPhysVehicle::ClearCollBoxes()
{
    delete[] m_pBoxes;
    delete[] m_pBoxOffsets;
    m_pBoxes = nullptr;
    m_pBoxOffsets = nullptr;
}

void cPhysVehicle::UpdateCollModel()
{
    guard(cPhysVehicle::UpdateCollModel);
    const cPhysObj& b = *m_pBody;
    for (int32_t i = 0; m_pBoxes && i < m_nBoxes; i++) {
        tOOBB& box = m_pBoxes[i];
        // The offset is held in body space: it is turned by the body's basis and then moved to the
        // body's position, so the boxes follow without drift.
        box.m_vPosition = VecSum(Turned(m_pBoxOffsets[i], b.m_mBasis), b.m_vPosition);
        box.m_vAxisX = Row(b.m_mBasis, 0);
        box.m_vAxisY = Row(b.m_mBasis, 1);
        box.m_vAxisZ = Row(b.m_mBasis, 2);
        TransformBox(&box);
    }
    unguard;
}

// Covers the corners of the collision boxes and the lowest reach of each mounted wheel. With
// neither boxes nor mounted wheels the result stays inverted.
void cPhysVehicle::FillAABB(tAABB* out)
{
    out->min = tVect3(FAR, FAR, FAR);
    out->max = tVect3(-FAR, -FAR, -FAR);
    for (int32_t i = 0; m_pBoxes && i < m_nBoxes; i++)
        for (const tVect3& corner : m_pBoxes[i].m_avCorners)
            Widen(out, corner);
    const tVect3 up = Row(m_pBody->m_mBasis, 1);
    for (uint32_t i = 0; i < m_nWheels; i++) {
        const cPhysWheel& wheel = *m_ppWheels[i];
        if (!(wheel.m_dwWheelFlags & WHEEL_MOUNTED))
            continue;
        const cPhysSuspension& s = *m_ppSuspensions[i];
        // Maximum length plus radius reaches 0.1 further than the suspension's ray, so the box
        // handed to SetHitCache includes the whole ray.
        Widen(out, VecDiff(s.m_vMount, VecTimes(up, s.m_fMaxLength + wheel.m_fRadius)));
    }
}

tAABB* cPhysVehicle::GetAABB()
{
    if (!(m_wFlags & VEHICLE_AABB_VALID))
        FillAABB(&m_AABB);
    return &m_AABB;
}

// Runs in a fixed order: the boxes follow the body, the bounds are rebuilt from them, the level's
// hit cache is filled for those bounds, and only then do the box tests and suspension rays use
// that cache.
int32_t cPhysVehicle::TestCollisions()
{
    guard(cPhysVehicle::TestCollisions);
    if (Frozen())
        return 0;
    tColisionData contacts[LEVEL_CONTACTS];
    tVect3 points[LEVEL_CONTACTS];
    UpdateCollModel();
    // The boxes have just moved, so GetAABB has to measure them again.
    m_wFlags &= ~VEHICLE_AABB_VALID;
    cPhysBspQuery* level = Level();
    if (level)
        level->SetHitCache(*GetAABB(), RAYMASK_COMMON);
    const tVect3 up = Row(m_pBody->m_mBasis, 1);
    const bool missing = WheelMissing();
    // Files a contact with the level and marks its kind and its place in the list.
    const auto file = [&](tColisionData* record, uint32_t kind) {
        if (!m_pPhysManager)
            return;
        m_pPhysManager->AddPhysManagerColisionData(this, nullptr, record, 0);
        // Relies on the manager appending at the end of its list: the record just filed is the
        // last one, and the kind and index are written into that stored copy.
        const int32_t at = m_pPhysManager->m_nColisions - 1;
        tColisionData& filed = m_pPhysManager->m_pColisions[size_t(at)].m_Data;
        filed.m_dwEdgeFlag = kind;
        filed.m_dwFaceFlag = uint32_t(at);
    };
    for (int32_t b = 0; level && m_pBoxes && b < m_nBoxes; b++) {
        std::memset(static_cast<void*>(contacts), 0, sizeof(contacts));
        int32_t count = 0, rawCount = 0;
        // BSPOPT_CACHE_READY goes with the SetHitCache call above.
        if (BABoxOnBsp(level, &m_pBoxes[b], g_vZero, &count, contacts, &rawCount, points,
                       m_dwTestFlags | BSPOPT_CACHE_READY) != 1)
            continue;
        for (int32_t p = 0; p < rawCount && p < BSP_BOX_RECORDS; p++)
            m_pBody->AddColisionPoint(points[p]);
        for (int32_t c = 0; c < count && c < BSP_BOX_RECORDS; c++) {
            // While a wheel is missing, a contact whose normal lies within about 26 degrees of the
            // vehicle's up is marked apart, since the body may then be resting on its underside.
            const uint32_t kind = missing && VecDot(contacts[c].m_vNormal, up) > UP_CONE
                                      ? VEHICLE_CONTACT_WHEEL_MISSING
                                      : VEHICLE_CONTACT_LEVEL;
            file(&contacts[c], kind);
        }
    }
    for (uint32_t i = 0; i < m_nWheels; i++) {
        cPhysWheel& wheel = *m_ppWheels[i];
        if (!(wheel.m_dwWheelFlags & WHEEL_MOUNTED))
            continue;
        cPhysSuspension& s = *m_ppSuspensions[i];
        // Left by ComputeForces when the spring went below its minimum length. A copy is filed, so
        // the suspension's own record stays out of the manager's reach.
        if (s.m_bHasBottomContact) {
            tColisionData copy = s.m_BottomContact;
            file(&copy, VEHICLE_CONTACT_BOTTOM);
        }
        // The ray writes the contact point that SolveColisions places the wheel on, so the two
        // cannot be swapped.
        s.TestCollisions();
        wheel.SolveColisions();
        const int32_t axle = i < 2 ? 0 : 1;
        const uint16_t rigid = axle == 0 ? VEHICLE_FRONT_RIGID : VEHICLE_REAR_RIGID;
        // An independent wheel is pulled back to its half track from the axle centre, in the
        // direction it already has. With a half track of 0.8, a wheel found 1.0 away ends up 0.8
        // away. The m_nAxles test keeps a vehicle with one axle from indexing a second.
        if (!(m_wFlags & rigid) && axle < m_nAxles) {
            tVect3 d = VecDiff(wheel.m_pBody->m_vPosition, m_pAxleCentres[axle]);
            VecNormalize(&d);
            wheel.m_pBody->m_vPosition = VecSum(m_pAxleCentres[axle], VecTimes(d, m_pAxleHalfTracks[axle]));
        }
    }
    return 1;
    unguard;
}

tVect3& cPhysVehicle::SolveColisions(tVect3& result, cPhysicsObject* other, tColisionData* contact,
                                     const tVect3* surfaceSpeed)
{
    guard(cPhysVehicle::SolveColisions);
    if (Frozen()) {
        result = g_vZero;
        return result;
    }
    return cPhysicsObject::SolveColisions(result, other, contact, surfaceSpeed);
    unguard;
}

void cPhysVehicle::SetPosition(const tVect3& position)
{
    guard(cPhysVehicle::SetPosition);
    cPhysicsObject::SetPosition(position);
    for (uint32_t i = 0; i < m_nWheels; i++)
        if (m_ppWheels[i]->m_dwWheelFlags & WHEEL_MOUNTED) {
            tVect3& p = m_ppWheels[i]->m_pBody->m_vPosition;
            p = VecSum(p, position);
        }
    unguard;
}

// Slices the body down to its cPhysState base; Reset writes the same slice back, so body members
// outside that base are not rewound.
cPhysState cPhysVehicle::BodyState() const
{
    return static_cast<const cPhysState&>(*m_pBody);
}

// Remembers the body's state when it stands well: not frozen, every mounted wheel on the ground
// and not too tilted, more than VALID_INTERVAL since the last push, and over 5 units from the
// newest entry. Integrate restarts the timer on a 1.
int32_t cPhysVehicle::MarkValidPosition()
{
    guard(cPhysVehicle::MarkValidPosition);
    if (Frozen())
        return 0;
    for (uint32_t i = 0; i < m_nWheels; i++) {
        const cPhysWheel& w = *m_ppWheels[i];
        // The suspension stores the vehicle's up as the contact normal, so after its test this
        // measures how far the body is tipped over.
        if ((w.m_dwWheelFlags & WHEEL_MOUNTED) &&
            (!(w.m_dwWheelFlags & WHEEL_ON_GROUND) || w.m_vContactNormal.y < GROUND_NORMAL_Y))
            return 0;
    }
    if (!(m_fValidTimer > VALID_INTERVAL))
        return 0;
    cPhysState top;
    // With an empty memory there is nothing to compare, and the first good state goes in. After
    // that a move of 4 units (16 against 25) is refused and one of 6 (36) is stored.
    if (m_pMemory->Top(&top)) {
        const tVect3 d = VecDiff(top.m_vPosition, m_pBody->m_vPosition);
        if (VecLengthSq(&d) <= SAME_PLACE_SQ)
            return 0;
    }
    const cPhysState state = BodyState();
    m_pMemory->Push(&state);
    return 1;
    unguard;
}

// Entries it pops are gone, so repeated calls go further back through the memory until it is empty
// and the answer is 0.
int32_t cPhysVehicle::Reset()
{
    guard(cPhysVehicle::Reset);
    if (Frozen() || m_pMemory->IsEmpty())
        return 0;
    cPhysState state;
    m_pMemory->Pop(&state);
    const auto near = [&](const cPhysState& s) {
        const tVect3 d = VecDiff(s.m_vPosition, m_pBody->m_vPosition);
        return VecLengthSq(&d) <= SAME_PLACE_SQ;
    };
    // Skips states within 5 units of where the vehicle is now, as they would hardly move it. The
    // last entry is used even if it is near.
    while (!m_pMemory->IsEmpty() && near(state))
        m_pMemory->Pop(&state);
    m_fValidTimer = 0.0f;
    static_cast<cPhysState&>(*m_pBody) = state;
    // The old contacts belong to the place just left. Without the flag a mounted wheel also keeps
    // MarkValidPosition from storing anything until new ground is found.
    for (uint32_t i = 0; i < m_nWheels; i++)
        m_ppWheels[i]->m_dwWheelFlags &= ~WHEEL_ON_GROUND;
    Unfreeze();
    ForceActivateObject();
    return 1;
    unguard;
}
