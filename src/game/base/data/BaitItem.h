#pragma once
// A lure: up to 16 sizes (dimensions) by up to 16 colours (aspects). Its
// sub-items are the pairs, dimension-major: dimension x aspect count + aspect.
// Its ids are "lure_" base "_" colour code "_" dimension name; ParseString takes
// the id without the dimension, which then is the current one. A lure is locked
// and unlocked per colour.

#include "game/base/data/GameItem.h"

struct tBaitDim
{
    char m_szName[8];
    char* m_pszDescription;
    float m_fLength;      // metres
    float m_fWeight;      // kilograms
    float m_fScale;       // the model's scale
};

struct tBaitAspect
{
    uint8_t m_byColor;    // a row of the lure colour table
    cModel* m_pModel;     // null until loaded
};

class cBaitItem : public cGameItem
{
public:
    static constexpr int MAX_DIMS = 16;
    static constexpr int MAX_ASPECTS = 16;

    cBaitItem() { m_cType = ITEM_TYPE_BAIT; }
    ~cBaitItem() override;

    int ParseString(const char* id) const override;
    void FormatString(int index, char* out, int capacity) const override;
    void FormatLongString(int index, char* out, int capacity) const override;
    uint16_t GetSubitemsNr() const override { return static_cast<uint16_t>(m_wDims * m_wAspects); }
    bool GetModelName(int index, char* out, int capacity, float* scale) const override;
    void RemoveModels3D() override;
    void BuildMtps() override;
    void GetItemMtpName(int absIndex, char* out, int capacity) const override;
    void GetItemModelName(int absIndex, char* out, int capacity) const override;

    // Appends a dimension (a name of 8 or more characters raises Copy2StaticString's
    // error); a scale of exactly 0 is 1. False, logged, past MAX_DIMS.
    bool AddBaitDim(const char* name, float scale);
    // Length and weight, in metres and kilograms, of the last dimension.
    void SetBaitDim(float length, float weight);
    void SetBaitDescription(const char* text);
    // Appends an aspect of the colour (the table's first for an unknown code). False, logged, past MAX_ASPECTS.
    bool AddBaitAspect(const char* code);
    void SetRunningDepth(float depth) { m_fRunningDepth = depth; }
    // The aspect and the dimension of a relative index, or false outside the sub-items.
    bool GetAspectAndDim(int index, tBaitAspect** aspect, tBaitDim** dim);
    bool GetAspectAndDim2(int absIndex, tBaitAspect** aspect, tBaitDim** dim)
    {
        return GetAspectAndDim(absIndex - m_wFirstIndex, aspect, dim);
    }
    // The first aspect of the colour, the first dimension of the name, or -1.
    int GetAspectIndex(const char* code) const;
    int GetDimIndex(const char* name) const;
    cModel** GetLureModel3D(int aspect);
    // Queues the current aspect's model into the caller's slot when it is empty.
    void GetSceneLureModel3D(cModel** slot);
    void GetCurrLureModelMtp(char* out, int capacity) const;
    float GetModelScale(int dim) const { return dim >= 0 && dim < m_wDims ? m_aDims[dim].m_fScale : 1.0f; }
    // The row of the lure colour table with the code, in any case, or -1.
    static int GetLureColorCode(const char* code);

    tBaitDim m_aDims[MAX_DIMS] = {};
    tBaitAspect m_aAspects[MAX_ASPECTS] = {};
    tItemState m_aStates[MAX_DIMS * MAX_ASPECTS] = {};
    float m_fRunningDepth = -1.0f;   // metres
    float m_fBaseLen = 0.05f;        // metres
    uint16_t m_wDims = 0;
    uint16_t m_wAspects = 0;
    int8_t m_cCurDim = 0;
    int8_t m_cCurAspect = 0;

protected:
    tItemState* GetStateSlots(int* count, int* lockRange) override
    {
        *count = m_wDims * m_wAspects;
        *lockRange = m_wAspects;
        return m_aStates;
    }
    const char* GetKindWord() const override { return "lure"; }
    int GetUnlockSlot(const char* id, const char* field) const override { return GetAspectIndex(field); }

private:
    bool HasSubitem(int index) const { return index >= 0 && index < m_wDims * m_wAspects; }
    const char* CodeOf(int aspect) const;
};
