#include "engine/anim/DynaControl.h"

#include "engine/anim/Bone.h"

void cDynaControl::GetPos(tVect3* out, int which)
{
    *out = g_vZero;
}

void cDynaControl::GetRot(float* out)
{
    static const float kIdentity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    for (int i = 0; i < 9; i++)
        out[i] = kIdentity[i];
}

void cDynaControl::Activate()
{
    if (m_pBone && !IsActive())
        m_pBone->SetDynaControl(this);
}

void cDynaControl::Deactivate()
{
    // Only the control the bone follows gives it back.
    if (IsActive())
        m_pBone->ReleaseDynaControl();
}

bool cDynaControl::IsActive() const
{
    return m_pBone && m_pBone->m_pDynaControl == this;
}
