#pragma once
// A node of a path that movers, flyers and cameras follow. It keeps, for the segment
// that leaves it, the segment's shape, the speed to take on, tangents, a roll, whether
// the follower looks along the path and a wait; it applies none of them itself.
//
// - Nodes chain by the base entity's target: the next node is the way point whose
//   target name is the whole target list text, so a list of two names finds none.
// - A node is static after Spawn: no tick, no box update, no physics, no hurt; its
//   script object ("cScrWayPoint") gets no tick either.

#include "common/objects/ObjScriptedEntity.h"

class cObjWayPoint : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    // Shapes of the segment that starts at a node.
    static constexpr uint32_t PATH_LINEAR = 0;
    static constexpr uint32_t PATH_HERMITE_AUTO = 1;
    static constexpr uint32_t PATH_HERMITE_MANUAL = 2;

    cObjWayPoint();
    ~cObjWayPoint() override = default;

    DECLARE_ENTITY_RECORD()
    void DrawDebug() override;
    void Spawn() override;
    DECLARE_ENTITY_MARKER()

    // The next node of the path; null at the path's end. A target list that names no
    // way point is told on "AI".
    cObjWayPoint* NextWayPoint();

    uint32_t m_nPathType = PATH_LINEAR;
    float m_fSpeed = 0.0f;              // 0 keeps the follower's speed
    int32_t m_bLockTangents = 0;
    tVect3 m_vStartTangent{ 0.0f, 0.0f, 0.0f };  // zero length: no tangent given
    tVect3 m_vEndTangent{ 0.0f, 0.0f, 0.0f };
    float m_fRollAngle = 0.0f;          // degrees
    float m_fRollTransition = 1.0f;
    int32_t m_bLookOnPath = 1;
    float m_fWait = 0.0f;
};

cObjEntity* CreatecObjWayPoint();
