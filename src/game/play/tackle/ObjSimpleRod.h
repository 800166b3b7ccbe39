#pragma once
// The guide's rod: the guide's rod model in the guide's hand and a simple rope from
// its tip. The guide creates it when it takes its rod, gives it its line, shows and
// hides it, and has it prepare, cast and reel.
// - The rope belongs to the rod; every call about the line does nothing before
//   InitLine made it.
// - Hidden (entity flag bit 0), the rod draws neither its model nor its rope.
// - Main thread only.

#include <cstdint>

#include "engine/object/ObjEntity.h"

class cBoneStatic;
class cSimpleRodHolder;
class cObjSimpleRope;

class cObjSimpleRod : public cObjEntity
{
    DECLARE_ENTITY_CLASS()
public:
    static constexpr const char* SKIN = "objects/items/rod/guiderod/guiderod.skin";
    static constexpr const char* LAUNCH_BONE = "rod_line";
    static constexpr const char* HAND_TAG = "hrod";
    static constexpr const char* REEL_ANIM = "greel";
    static constexpr float LAUNCH_SPEED = 5.0f;
    static constexpr float REEL_SPEED = 0.7f;
    static constexpr int32_t FLAG_HIDDEN = 0x1;
    static constexpr float EMPTY_BOX = 9999999.0f;

    cObjSimpleRod() = default;
    ~cObjSimpleRod() override;

    DECLARE_ENTITY_TEARDOWN()
    void Draw() override;
    void Update(float frameTime) override;
    void Spawn() override;
    void UpdateAABB() override;

    // Hidden, and hung on the guide's "hrod" tag when its model has one.
    void Init(cSimpleRodHolder* guide);
    void InitLine();
    // The "rod_line" bone, looked up once.
    cBoneStatic* GetLaunchBone();
    void Activate(int on);
    void PrepareCast();
    // Throws along the guide's launch direction.
    void Launch();
    void Retrieve();
    // Ends the guide's cast sound.
    void Brake();

    cSimpleRodHolder* m_pGuide = nullptr;  // not owned
    cBoneStatic* m_pLaunchBone = nullptr;
    cObjSimpleRope* m_pRope = nullptr;  // owned
};

cObjEntity* CreatecObjSimpleRod();
