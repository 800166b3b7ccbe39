#pragma once
// Ribbon trails: a short list of segments laid across a path at a fixed
// interval, dropped after a fixed life and drawn as one strip fading with age.
// - cFXTrail lays its ribbon along its own placement, which its holder moves;
//   it never finishes.
// - cFXPST is the sprite particle system in which every particle drags its
//   own ribbon, a cPSTOther living and dying with its particle; one emission
//   timer serves all of them.

#include <cstdint>

#include "engine/fx/FXBase.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/fx/classes/FXRibbon.h"

// What a ribbon's owner keeps for it.
struct tRibbonParams
{
    float life;
    float interval;
    float width;
    int32_t maxSegments;
};

// The segment counts a definition may ask for; a particle's ribbon counts in 8 bits.
inline constexpr int32_t kTrailMaxSegments = 4096;
inline constexpr int32_t kPSTMaxSegments = 255;
int32_t FXClampSegments(int32_t n, int32_t most);

// One step: the timer runs, one segment at most is laid across the local X
// axis of the matrix, then the segments age and those at their life go.
template <typename tCount>
void FXRibbonUpdate(tTrailSegment* segments, tCount& count, float& timer, float dt, const float* m44,
                    const tRibbonParams& p);
// The strip of the segments with the shader, the colour and the alpha divisor;
// -1 when there are segments but no shader, else 0.
int32_t FXRibbonDraw(const tTrailSegment* segments, int32_t count, int32_t shader, const float* rgb, float divisor);
// Grows the box by both points of every segment.
void FXRibbonBox(const tTrailSegment* segments, int32_t count, tVect3& lo, tVect3& hi);

class cFXTrail : public cFXBase, public tTrailRibbon
{
public:
    cFXTrail()
    {
        classId = CLASSID_CFXTRAIL;
        removeOwner = 0;
    }
    ~cFXTrail() override;

    int32_t Init() override;
    void Destroy() override;
    int32_t Update(float dt) override;
    int32_t Draw() override;
    void SendCmd(int32_t command) override;
};

class cPSTOther
{
public:
    cPSTOther() = default;
    virtual ~cPSTOther() { delete[] segments; }
    cPSTOther(const cPSTOther&) = delete;
    cPSTOther& operator=(const cPSTOther&) = delete;

    uint8_t count = 0;
    tTrailSegment* segments = nullptr;
};

class cFXPST : public cFXPS
{
public:
    cFXPST() { classId = CLASSID_CFXPST; }
    ~cFXPST() override;

    int32_t Draw() override;
    void GenerateOneParticle(int32_t i, float frac) override;
    void UpdateOneParticle(int32_t i, float dt) override;
    void DeleteOneParticle(int32_t i) override;

    cPSTOther* Trail(int32_t i) const { return static_cast<cPSTOther*>(particles[i].extra); }

    float timer = 0.0f;
    int32_t maxSegments = 10;
    float segmentLife = 0.2f;
    float width = 0.2f;
    float interval = 0.04f;
    int32_t shader = -1;
};
