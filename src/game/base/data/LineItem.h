#pragma once
// A fishing line: up to 10 types, each named (a pound test, say) with its
// breaking weight and diameter. Its ids are "line_" base "_" type name.

#include "game/base/data/GameItem.h"

struct tLineType
{
    char m_szName[8];
    float m_fBreakingWeight;
    float m_fBreakingWeight2;   // the script's second value
    float m_fDiameter;
    cModel* m_pModel;           // every type loads the line's one model into its own slot
};

class cLineItem : public cGameItem
{
public:
    static constexpr int MAX_TYPES = 10;

    cLineItem() { m_cType = ITEM_TYPE_LINE; }
    ~cLineItem() override = default;

    int ParseString(const char* id) const override;
    void FormatString(int index, char* out, int capacity) const override;
    void FormatLongString(int index, char* out, int capacity) const override;
    uint16_t GetSubitemsNr() const override { return m_byTypes; }
    void RemoveModels3D() override;
    void BuildMtps() override;
    void GetItemMtpName(int absIndex, char* out, int capacity) const override;
    void GetItemModelName(int absIndex, char* out, int capacity) const override;

    // Appends a type (a name of 8 or more characters raises Copy2StaticString's error).
    // False, logged, past MAX_TYPES.
    bool SetBreakingWeight(const char* name);
    // The values of the last type.
    void SetBreakingWeight(float first, float second);
    void SetDiameter(float diameter);
    // Null outside the types.
    tLineType* GetLineType(int index) { return HasType(index) ? &m_aTypes[index] : nullptr; }
    tLineType* GetLineTypeAbs(int absIndex) { return GetLineType(absIndex - m_wFirstIndex); }
    int GetLineTypeIndex(const char* name) const;
    cModel** GetLineModel3D(int type);
    // All three are the first breaking-weight value of the type; 0 outside the types.
    float GetBreakingWeight(int absIndex) const;
    float GetSpeedFactor(int absIndex) const { return GetBreakingWeight(absIndex); }
    float GetLaunchFactor(int absIndex) const { return GetBreakingWeight(absIndex); }

    tLineType m_aTypes[MAX_TYPES] = {};
    tItemState m_aStates[MAX_TYPES] = {};
    uint8_t m_byTypes = 0;
    int8_t m_cCurType = 0;

protected:
    tItemState* GetStateSlots(int* count, int* lockRange) override
    {
        *count = *lockRange = m_byTypes;
        return m_aStates;
    }
    const char* GetKindWord() const override { return "line"; }
    int GetUnlockSlot(const char* id, const char* field) const override { return GetLineTypeIndex(field); }

private:
    bool HasType(int index) const { return index >= 0 && index < m_byTypes; }
};
