#pragma once
// One contact point turned into the rows of one step: a non-penetration row along
// the contact normal, which may bounce, and up to two friction rows in the tangent
// plane, under the contact's surface parameters. The world fills pooled joints,
// attaches them to the contact's bodies and removes them after the step. The save
// block is the base's; it carries no contact data.

#include <cstdint>

#include "engine/dynamics/joints/PhysContactGeom.h"
#include "engine/dynamics/joints/PhysJoint.h"
#include "engine/dynamics/solver/Quad.h"

// Bits of a surface's mode.
enum ePhysSurfaceMode : uint32_t
{
    PHYS_SURFACE_MU2 = 1,           // direction 2 has its own coefficient
    PHYS_SURFACE_FDIR1 = 2,         // friction direction 1 is given
    PHYS_SURFACE_BOUNCE = 4,
    PHYS_SURFACE_SOFT_ERP = 8,
    PHYS_SURFACE_SOFT_CFM = 16,
    PHYS_SURFACE_MOTION1 = 32,
    PHYS_SURFACE_MOTION2 = 64,
    PHYS_SURFACE_FRICTION_CFM1 = 128,
    PHYS_SURFACE_FRICTION_CFM2 = 256,
    PHYS_SURFACE_SCALED1 = 4096,    // friction bounds of row 1 scale with the normal force
    PHYS_SURFACE_SCALED2 = 8192,
};

struct tPhysSurface
{
    uint32_t m_dwMode;
    float m_fMu;         // +inf makes the friction rows unbounded
    float m_fMu2;
    float m_fBounce;
    float m_fBounceVel;  // the least approach speed that bounces
    float m_fSoftErp;
    float m_fSoftCfm;
    float m_fMotion1;
    float m_fMotion2;
    float m_fFrictionCfm1;
    float m_fFrictionCfm2;
};

// The surface every contact of the world's collision pass receives.
tPhysSurface PhysDefaultSurface();

class cPhysJointContact : public cPhysJoint
{
public:
    cPhysJointContact();

    // Without body 1 the joint has no rows and changes nothing.
    void GetInfo(tPhysJointInfo* info) override;
    void GetExtInfo(tPhysJointExtInfo* info) override;
    // The base's block, loaded only when the stream holds all of it (else 0).
    int Load(cStream* stream) override;

    tPhysContactGeom m_Contact;
    tPhysSurface m_Surface;
    float m_vFDir1[4];
    int32_t m_nRows = 0;

private:
    // The friction directions of the last normal: the step asks for the rows once
    // per sub-step while the contact keeps its normal.
    void FrictionFrame(physquad::tQuad n, physquad::tQuad* t1, physquad::tQuad* t2);
    float m_aFrameNormal[4] = {};
    float m_aFrameT1[4] = {};
    float m_aFrameT2[4] = {};
    bool m_bFrame = false;
};
