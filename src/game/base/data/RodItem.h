#pragma once
// A rod series: up to 16 models, each of a power and a length. Its ids are
// "rod_" base "_" power word "_" ordinal, the ordinal counting the models of
// that power from 1; ParseString takes the id without the ordinal too.

#include "game/base/data/GameItem.h"

// The power words of rods, indexed by power (RT_UL 0 to RT_XH 6).
constexpr int ROD_POWERS = 7;
extern const char* const g_apszRodPowers[ROD_POWERS];

struct tRodModel
{
    uint8_t m_byPower;
    uint8_t m_byFeet;
    uint8_t m_byInches;   // beyond the feet
    cModel* m_pModel;     // null until loaded
};

class cRodItem : public cGameItem
{
public:
    static constexpr int MAX_MODELS = 16;

    cRodItem() { m_cType = ITEM_TYPE_ROD; }
    ~cRodItem() override = default;

    int ParseString(const char* id) const override;
    void FormatString(int index, char* out, int capacity) const override;
    void FormatLongString(int index, char* out, int capacity) const override;
    uint16_t GetSubitemsNr() const override { return static_cast<uint16_t>(m_nModels); }
    bool GetModelName(int index, char* out, int capacity, float* scale) const override;
    void RemoveModels3D() override;
    void BuildMtps() override;
    void GetItemMtpName(int absIndex, char* out, int capacity) const override;
    void GetItemModelName(int absIndex, char* out, int capacity) const override;

    // Appends a model; false, logged, past MAX_MODELS or for a power that is no RT_ value.
    bool AddModel(int power, int feet, int inches);
    // Null outside the models.
    tRodModel* GetRodModel(int index);
    tRodModel* GetRodModelAbs(int absIndex) { return GetRodModel(absIndex - m_wFirstIndex); }
    int GetNumRodsOfType(int power) const;
    // The 1-based count of the models up to the index that have its power; 0 for a negative index.
    int GetRodTypeIndex(int index) const;
    // The position of the (n+1)-th model of the power, or -1.
    int HasTypeOf(int power, int n) const;
    // 0 to 6 for a power word in any case, or -1.
    static int GetRodTypeByStr(const char* word);
    // The models' loaders: each answers the model's slot, filled once the reader has run.
    cModel** GetRodModel3D(int index);
    cModel** GetRodMenuModel3D(int index);
    // Queues the current model into the caller's slot when it is empty.
    void GetSceneRodModel3D(cModel** slot);
    void GetCurrRodModelMtp(char* out, int capacity) const;

    int GetModelCount() const { return m_nModels; }

    tRodModel m_aModels[MAX_MODELS] = {};
    tItemState m_aStates[MAX_MODELS] = {};
    int32_t m_nModels = 0;
    int8_t m_cCurModel = 0;

protected:
    tItemState* GetStateSlots(int* count, int* lockRange) override
    {
        *count = *lockRange = m_nModels;
        return m_aStates;
    }
    const char* GetKindWord() const override { return "rod"; }
    int GetUnlockSlot(const char* id, const char* field) const override;

private:
    bool HasModel(int index) const { return index >= 0 && index < m_nModels; }
    const char* PowerOf(int index) const { return g_apszRodPowers[m_aModels[index].m_byPower]; }
};
