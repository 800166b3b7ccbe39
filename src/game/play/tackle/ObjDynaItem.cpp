#include "game/play/tackle/ObjDynaItem.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/ModelManager.h"
#include "engine/object/EditorClass.h"
#include "game/base/core/StrFuncs.h"
#include "game/play/bsm/ModBoneLimbTarget.h"

IMPLEMENT_ENTITY_CLASS(cObjDynaItem, "obj_dyna_item_mod", &cObjItem::s_Replicator)
// The game's records carry no kind, colour, description or keys of their own.
IMPLEMENT_EDITOR_CLASS(cObjDynaItem, cObjItem, 0, 0, "", "", g_vZero, g_vZero)

cObjDynaItem::~cObjDynaItem()
{
    SetModel(nullptr);
}

void cObjDynaItem::Destroy()
{
    cObjItem::Destroy();
}

void cObjDynaItem::DestroyPhysModel()
{
    cObjItem::DestroyPhysModel();
}

void cObjDynaItem::Release()
{
    guard(cObjDynaItem::Release);
    SetModel(nullptr);
    cObjScriptedEntity::Release();
    unguard;
}

void cObjDynaItem::RealRemoveModel()
{
    guard(cObjDynaItem::RealRemoveModel);
    if (!m_pModel)
        return;
    // A limb of the carrier may hold a bone of this model.
    if (m_pParent && m_pParent->IsEntityKindOf("obj_player"))
        ClearLimbTargets(m_pParent->m_pModel);
    if (g_pModelManager)
        g_pModelManager->RemoveModel(&m_pModel, 0);
    m_pModel = nullptr;
    if (m_pszModelName && *m_pszModelName) {
        cDebugSystem::SafeFree(m_pszModelName);
        m_pszModelName = nullptr;
    }
    unguard;
}

void cObjDynaItem::SetModel(const char* modelName)
{
    guard(cObjDynaItem::SetModel);
    if (!modelName)
        RealRemoveModel();
    cObjItem::SetModel(modelName);
    unguard;
}

void cObjDynaItem::Spawn()
{
    guard(cObjDynaItem::Spawn);
    char name[MODEL_NAME_SIZE] = {};
    if (m_pszModelName) {
        // A name that does not fit is logged, and the item spawns without a model.
        if (FitsStaticString(m_pszModelName, MODEL_NAME_SIZE))
            Copy2StaticString(name, m_pszModelName, MODEL_NAME_SIZE);
    }
    CopyString(&m_pszModelName, nullptr);
    cObjScriptedEntity::Spawn();
    SetModel(nullptr);
    SetModel(name);
    unguard;
}
