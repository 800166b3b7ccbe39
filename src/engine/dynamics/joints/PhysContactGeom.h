#pragma once
// One contact point between two collision geometries, or between a geometry and
// static geometry (the ground plane, the level). The tests write position, normal
// and depth; the contact generator the bodies. Copied as a whole.

class cPhysObject;

struct tPhysContactGeom
{
    float m_vPos[4];     // world point; the fourth float is not read
    float m_vNormal[4];  // unit, from the second geom toward the first; negated whole
    float m_fDepth;      // positive when the geoms overlap
    cPhysObject* m_pBody1; // null for a static geom
    cPhysObject* m_pBody2; // null for a static geom, the ground plane and the level
};
