#include "engine/model/ModelStatic.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelUtil.h"

cModelStatic::cModelStatic()
{
    memcpy(m_TM, g_mIdentity44, sizeof m_TM);
}

bool cModelStatic::SetSkin(cModelDef* def, const char* name, int flags)
{
    tassert(def != NULL);
    if (!def)
        return false;
    char skinPath[MODEL_PATH_SIZE], makeupName[MODEL_PATH_SIZE];
    if (!SplitModelName(name, skinPath, sizeof skinPath, makeupName, sizeof makeupName))
        return false;
    cModelSkin* skin = def->GetSkin(skinPath);
    cModelMakeup* makeup = skin ? skin->GetMakeup(makeupName) : nullptr;
    if (!makeup)
        return false;
    m_pSkin = skin;
    m_pMakeup = makeup;
    return true;
}

void cModelStatic::SetRot(const float* rows)
{
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            m_TM[i * 4 + j] = rows[i * 3 + j];
}

void cModelStatic::SetRot(const tVect3* angles)
{
    float rows[9];
    BoneAnglesToMatrix(angles, rows);
    SetRot(rows);
}

void cModelStatic::SetScale(const tVect3* scale)
{
    for (int k = 0; k < 3; k++) {
        const float s = (*scale)[k];
        if (s == 1.0f)
            continue;
        for (int j = 0; j < 3; j++)
            m_TM[k * 4 + j] *= s;
    }
}

cModelLOD* cModelStatic::GetCurrentLOD()
{
    if (!m_pSkin)
        return nullptr;
    return m_pSkin->GetLOD(m_nLOD < 0 ? 0 : m_nLOD);
}

void cModelStatic::Draw(uint32_t flags)
{
    if (g_pModelManager)
        g_pModelManager->AddStaticModel(this);
}

uint32_t cModelStatic::GetBlend() const
{
    return m_pSkin && m_pMakeup ? m_pMakeup->m_dwFlags : 0;
}
