#pragma once
// A bed of floating weed ("obj_weed_bed"): clumps of a weed model scattered over a disc
// round the entity's place, at its height (the water), held by one pushed-pieces effect.
// - A boat moving through the bed pushes the clumps near its hull aside; they drift,
//   turning, and slow to rest. The water holds them level: only their heading turns.
// - A boat driven through fast throws up a clump and bits of weed at its place.
// - The server tick pushes; the draw advances the effect and draws it, as placed
//   effects do.

#include <cstdint>

#include "common/objects/ObjBaseEntity.h"

class cFXBS;

class cObjWeedBed : public cObjBaseEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    static constexpr const char* kEffect = "fx_weedbed";
    static constexpr float kHullRadius = 1.6f;     // metres round a boat's place that it pushes
    static constexpr float kPushSpeed = 0.5f;      // a boat slower than this pushes nothing
    static constexpr float kThrowSpeed = 3.0f;     // from this speed the outboard throws weed up
    static constexpr float kPushSpan = 0.2f;       // seconds between pushes
    static constexpr float kThrowSpan = 1.5f;      // seconds between throws

    cObjWeedBed();
    ~cObjWeedBed() override;

    DECLARE_ENTITY_TEARDOWN()
    int HandleKey(const char* key, const char* value) override;
    void Spawn() override;
    void Update(float frameTime) override;
    void Draw() override;
    void UpdateAABB() override;

    // One push by a boat at the place moving at the speed (metres a second): the clumps
    // within the hull's reach of it are shoved away from it.
    void PushFrom(const tVect3& boatPos, float speed);

    char* m_pszWeedModel = nullptr;
    int32_t m_nCount = 12;
    float m_fRadius = 3.0f;
    cFXBS* m_pFx = nullptr;
    float m_fLastDt = 0.0f;
    float m_fPushTimer = 0.0f;
    float m_fThrowTimer = 0.0f;

private:
    // Keeps each clump on the water, level, turning only about the vertical.
    void HoldOnWater();
};

cObjEntity* CreatecObjWeedBed();
