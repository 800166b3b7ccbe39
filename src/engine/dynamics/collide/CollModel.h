#pragma once
// A collision model of the point-mass layer: a shape that follows one point-mass
// model (or, for a ray, the two ends of a link), tests itself against the level
// once per point-mass step and keeps the contacts it found.
// - the bridge writes the position and orientation (the previous ones take the
//   current ones first) and delivers the contacts of the models whose test
//   answered non-zero;
// - the type word names the kind: 1 plain, 5 particle, 0x85 ray, 0x11 box,
//   0x41 ellipsoid, 2 complex; it is what a saved manager keeps per model;
// - state bit 0x80 switches the tests off: they answer 0 and leave the contacts;
// - record: type word, state flags, user flags, dimensions: 24 bytes,
//   little-endian. Position, radii, level and contacts are rebuilt at run time.

#include <cstdint>

#include "engine/core/containers/List.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector.h"
#include "engine/dynamics/collide/CollBase.h"
#include "engine/physics/pointmass/PhysBase.h"

class cBspTree;
class cCollManager;
class cPhysBaseLink;
struct tBspPlane;

enum eCollModelType : uint32_t
{
    COLL_MODEL_BASE = 0x1,
    COLL_MODEL_COMPLEX = 0x2,
    COLL_MODEL_PARTICLE = 0x4,
    COLL_MODEL_BOX_ID = 0x8,       // makes a box by id, not by kind bits
    COLL_MODEL_BOX = 0x10,
    COLL_MODEL_ELLIPSYS_ID = 0x20, // makes an ellipsoid by id, not by kind bits
    COLL_MODEL_ELLIPSYS = 0x40,
    COLL_MODEL_RAY = 0x80,
};

enum eCollModelState : uint32_t
{
    COLL_STATE_CONTACT = 0x1,        // the last test found contacts; for an ellipsoid, admits faces marked 0x20
    COLL_STATE_BOX_VALID = 0x40,     // the cached box holds
    COLL_STATE_OFF = 0x80,           // collisions off
    COLL_STATE_HIT_CACHE = 0x40000000, // the probes ask the level's hit cache
    COLL_STATE_PROBE = 0x80000000,   // the six-ray probe is on
};

// The test flags PreTestCollision sets on a crossing.
inline constexpr uint32_t COLL_TEST_CROSSED = 0x2 | 0x8;
// The content mask of every probe of the level.
inline constexpr uint32_t COLL_CONTENT_MASK = 0x107ABD;
// 0.1 / sqrt(3): the default half size, whose bounding radius is 0.1.
inline constexpr float COLL_DEFAULT_HALF_SIZE = 0.057735026f;

using tCollContactCallback = void (*)(uint32_t user, tPhysContact* contact);

class cCollModel : public cCollBase
{
public:
    static constexpr int RECORD_BYTES = 4 + 4 + 4 + 12;

    cCollModel();
    ~cCollModel() override = default;

    // The record; 1 when it went through whole, 0 (nothing changed) when the stream is short.
    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    // The box swept from the previous to the current position, widened by the bounding radius.
    void GetAABB(tAABB* box) override;
    virtual void ComputeBoundSph();
    // The radius the tests use along the unit direction; here the bounding radius.
    virtual void ComputeCollRad(const tVect3& direction);
    // 1 when the centre crossed the plane shifted out by the collision radius during
    // the step (the test flags then take 0x2 and 0x8); a position on it is no crossing.
    virtual int PreTestCollision(const tVect3& normal, float dist);
    // Clears the contacts and state bit 0; 0. Off: 0, nothing touched.
    virtual int TestCollisions();
    virtual void SetDimension(const tVect3& dimensions);
    virtual void SetAABB(const tAABB& box) { m_Box = box; }
    // Looks the model up in its parent; shows nothing.
    virtual void DumpModel();

    void SetParent(cCollManager* parent) { m_pParent = parent; }
    cCollManager* GetParent() const { return m_pParent; }
    // A null level raises "No BSP set." and keeps the level held.
    void SetBsp(cBspTree* level);
    cBspTree* GetBsp() const { return m_pBsp; }

    // What the model follows: a point-mass model, or a link's two ends for a ray. Not owned.
    void SetAttached(cPhysBase* model) { m_pAttachedModel = model; }
    void SetAttached(cPhysBaseLink* link) { m_pAttachedLink = link; }
    cPhysBase* GetAttachedModel() const { return m_pAttachedModel; }
    cPhysBaseLink* GetAttachedLink() const { return m_pAttachedLink; }

    uint32_t GetType() const { return m_dwType; }
    int GetContactCount() const { return m_lContacts.GetCount(); }
    const tPhysContact& GetContact(int index) const { return *m_lContacts.GetAt(index); }

    tCollContactCallback m_pfnContactCallback;
    uint32_t m_dwCallbackUser;
    tVect3 m_vPosition;
    float m_afOrientation[9];
    tVect3 m_vPrevPosition;
    float m_afPrevOrientation[9];
    uint32_t m_dwState;
    uint32_t m_dwTestFlags;
    uint32_t m_dwUserFlags;
    cBspTree* m_pBsp;
    float m_fBoundRadius;
    float m_fCollRadius;
    tVect3 m_vDimensions;
    cList<tPhysContact> m_lContacts;
    tAABB m_Box;       // the cached box, valid with COLL_STATE_BOX_VALID

protected:
    cCollManager* m_pParent;
    uint32_t m_dwType;
    // One attached object; a ray's is a link, every other kind's a model.
    cPhysBase* m_pAttachedModel;
    cPhysBaseLink* m_pAttachedLink;
};

// The base-2 digits of value, most significant first, put in front of the text;
// the result is cut to the destination's size (with its zero). 0 gives "0".
void Int10to2(uint32_t value, char* text, size_t size);
