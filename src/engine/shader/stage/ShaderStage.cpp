/*
 * Builds the texture and the coordinate deformations of a stage from their descriptions and owns
 * both. The deformation list is created on first use, so a stage without deformations keeps a null
 * list pointer. Deformations are kept in the order they were added.
 */
#include "engine/shader/stage/ShaderStage.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/shader/deform/ShaderTextureDeformation.h"
#include "engine/shader/model/ShaderInterfaceFunction.h"
#include "engine/shader/model/ShaderInterfaceStage.h"
#include "engine/shader/stage/ShaderTexture.h"

namespace {

// The caller owns the new object. An unknown type gives null, which AddInterfaceTextureDeformation
// takes as nothing to add.
cShaderTextureDeformation* NewDeformation(int type)
{
    switch (type) {
    case 0: return new cShaderTextureDeformationRotate;
    case 1: return new cShaderTextureDeformationScale;
    case 2: return new cShaderTextureDeformationTranslate;
    case 3: return new cShaderTextureDeformationTextureMatrix;
    case 4: return new cShaderTextureDefTexProjMat;
    case 5: return new cShaderTextureDefTexProjMatCurCam;
    default: return nullptr;
    }
}

} // namespace

cShaderStage::~cShaderStage()
{
    delete m_pTexture;
    // The list stores bare pointers, so the deformations are deleted one by one before the list
    // itself.
    if (m_pDeformations) {
        for (int i = 0; i < m_pDeformations->GetCount(); ++i)
            delete *m_pDeformations->GetAt(i);
        m_pDeformations->Reset();
        delete m_pDeformations;
    }
}

void cShaderStage::SetInterfaceTexture(const cShaderInterfaceTexture* texture)
{
    guard(cShaderStage::SetInterfaceTexture);
    delete m_pTexture;
    // A null description still leaves a texture object, one with an empty list whose GetTexture
    // answers -1.
    m_pTexture = new cShaderTexture;
    m_pTexture->SetInterfaceTexture(texture);
    unguard;
}

void cShaderStage::CreateTextureDeformationList()
{
    if (!m_pDeformations)
        m_pDeformations = new cList<cShaderTextureDeformation*>(1, 1);
}

void cShaderStage::AddInterfaceTextureDeformation(const cShaderInterfaceTextureDeformation* deformation)
{
    guard(cShaderStage::AddInterfaceTextureDeformation);
    cShaderTextureDeformation* made = deformation ? NewDeformation(deformation->m_nType) : nullptr;
    if (!made)
        return;
    const int count = deformation->m_Functions.GetCount();
    // Functions past kMaxParams are ignored, which keeps the writes inside m_pParams. A null
    // function keeps its place as a null parameter, so the later ones do not shift.
    for (int i = 0; i < count && i < cShaderTextureDeformation::kMaxParams; ++i) {
        const cShaderInterfaceFunction* function = *deformation->m_Functions.GetAt(i);
        made->m_pParams[i] = function ? function->GetShaderFunction() : nullptr;
    }
    // Compile runs once the parameters are in place and before the deformation joins the list.
    made->Compile();
    CreateTextureDeformationList();
    m_pDeformations->Insert(made);
    unguard;
}
