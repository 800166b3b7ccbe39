#pragma once
// A model shown in a menu scene ("obj_mod_menu_ent"): tackle and fish whose pack is
// read in the background by the menu manager's reader before the model is made.
// - A model whose pack is set and whose skin is not cached waits for the pack; the
//   name asked for first stays pending, later ones are ignored until it arrives.
// - An arriving model fades in over 0.2 s; FadeRemove fades it out over 0.2 s and
//   then flags the entity for removal (at once while it still waits).
// - A completion counts only for an entity in the load registry (16 entities) that
//   still waits for that very task; a null model drops a pending load.
// - A load the reader lost is queued again by the check of every 31st tick.

#include <cstdint>

#include "common/objects/ObjScriptedEntity.h"

class cObjMenuEnt : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
public:
    static constexpr int LOAD_REFS = 16;
    static constexpr uint8_t FADE_IN = 0x1;
    static constexpr uint8_t FADE_OUT = 0x2;
    static constexpr float FADE_TIME = 0.2f;

    cObjMenuEnt() = default;
    ~cObjMenuEnt() override;

    DECLARE_ENTITY_TEARDOWN()
    void Release() override;
    void Draw() override;
    void Update(float frameTime) override;
    void Spawn() override;
    void SetModel(const char* modelName) override;

    void RealRemoveModel();
    void FadeRemove();
    void ClearLoadTask();
    void TestModel();
    static int LoadAsyncMtpCallback(const char* loaded, int status, void* owner, int taskId);
    static int AddLoadRef(cObjMenuEnt* entity);
    static void ReleaseLoadRef(cObjMenuEnt* entity);
    static int IsLoadRef(const cObjMenuEnt* entity);

    char* m_pszPackName = nullptr;
    char* m_pszPendingModel = nullptr;
    float m_fFadeTimer = 0.0f;
    int32_t m_nLoadTask = -1;
    uint8_t m_byFade = 0;
    uint8_t m_bReady = 0;
    uint8_t m_byRetry = 0;

    static cObjMenuEnt* s_apLoadRefs[LOAD_REFS];

private:
    void QueueLoad();
};

cObjEntity* CreatecObjMenuEnt();
