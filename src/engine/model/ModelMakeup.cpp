#include "engine/model/ModelMakeup.h"

#include <cstdio>

void cModelMakeup::SetName(const char* name)
{
    snprintf(m_szName, sizeof m_szName, "%s", name ? name : "");
}

void cModelMakeup::AddShader(const char* name, int shader, uint32_t flags)
{
    m_Shaders.push_back({ name ? name : "", shader, flags });
    m_dwBlend |= flags;
}

void cModelMakeup::Release()
{
    if (--m_nRefCount <= 0)
        delete this;
}
