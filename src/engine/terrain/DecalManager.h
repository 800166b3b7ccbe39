#pragma once
// The decals of the loaded level. Stand-in until the decals land: the manager
// lives with the level, counts what it is asked to do, keeps the decal styles
// a test or the decal script gives it, and hands out its decal buffers to
// owners (the static models), drawing a buffer by counting the draw.

#include <cstddef>
#include <cstdint>
#include <vector>

class cBspTree;
class cMaterialManager;

// A decal style, in the order of the decal script's definition.
struct tDecalStyle
{
    int32_t m_nShader = -1;        // -1: no shader
    int32_t m_nSecondShader = -1;
    float m_afRect[4] = { 0.0f, 0.0f, 1.0f, 1.0f };  // uA, vA, uB, vB
    float m_fMinSize = 1.0f;
    float m_fMaxSize = 1.0f;
    int32_t m_nRandomRotation = 0;  // not 0: each decal turned by a random angle
};

class cDecalManager
{
public:
    static constexpr int DEFAULT_BUFFERS = 32;

    cDecalManager(cBspTree* level, cMaterialManager* materials, int buffers = DEFAULT_BUFFERS);
    virtual ~cDecalManager() = default;

    // Ages the decals by the step and removes the expired ones.
    virtual void Update(float step) { m_fAge += step; }
    virtual void DelAllDecals() { ++m_nDeleteAll; }

    int GetStyleCount() const { return int(m_Styles.size()); }
    // Null outside the styles.
    const tDecalStyle* GetStyle(int index) const
    {
        return index >= 0 && index < GetStyleCount() ? &m_Styles[size_t(index)] : nullptr;
    }
    int GetBufferCount() const { return int(m_Buffers.size()); }
    // Null for a free buffer and for an index past the buffers.
    const void* GetBufferOwner(int index) const
    {
        return index >= 0 && index < GetBufferCount() ? m_Buffers[size_t(index)].m_pOwner : nullptr;
    }
    // A buffer given to owner for the shader: a free one, else the one given
    // out longest ago; -1 when the manager has none.
    int FindFreeBuffer(const void* owner, int shader);
    // Appends count vertices of 8 floats (position, normal, u, v) to the buffer (given out
    // for the shader); an index past the buffers drops them.
    void AddDecalInBuffer(int index, int shader, const float* vertices, int count);
    // Draws the buffer placed by the 4 x 4 matrix; an index past the buffers draws nothing.
    void DrawDBuffer(int index, const float* matrix);

    struct tBuffer
    {
        const void* m_pOwner = nullptr;
        int32_t m_nShader = -1;
        uint32_t m_dwGiven = 0;  // when it was given out, counting from 1
        int32_t m_nDraws = 0;
        float m_afLastMatrix[16] = {};
        std::vector<float> m_Vertices;  // 8 floats a vertex
    };

    cBspTree* m_pLevel;
    cMaterialManager* m_pMaterials;
    std::vector<tDecalStyle> m_Styles;
    std::vector<tBuffer> m_Buffers;
    uint32_t m_dwGiven = 0;
    float m_fAge = 0.0f;
    int32_t m_nDeleteAll = 0;
};

// The one decal manager; null while no level is loaded.
extern cDecalManager* g_pDecalManager;

// Creates the decal manager for the level.
void InitDecalManager(cBspTree* level, cMaterialManager* materials);
void CloseDecalManager();
