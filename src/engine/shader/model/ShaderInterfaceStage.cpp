/*
 * Builds, owns and prunes the script-side description of one shader stage. Validation runs from
 * the stage down to the single functions and changes what it checks: parts that fail are deleted
 * or, inside the colour generator, reset to defaults. The stage handles its texture before the
 * deformations, as these cannot stay without one. Pointers taken to parts before a validation may
 * be stale after it.
 */
#include "engine/shader/model/ShaderInterfaceStage.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/shader/model/ShaderInterfaceFunction.h"
#include "engine/shader/model/ShaderInterfaceTexture.h"

namespace {

void ResetIfInvalid(cShaderInterfaceFunction* function, float value)
{
    if (!function->CheckValidation())
        function->Load(value);
}

} // namespace

cShaderInterfaceColorGen::cShaderInterfaceColorGen()
{
    for (cShaderInterfaceFunction*& f : m_pDiffuse)
        f = new cShaderInterfaceFunction(1.0f);
    for (cShaderInterfaceFunction*& f : m_pEmissive)
        f = new cShaderInterfaceFunction(0.0f);
    for (cShaderInterfaceFunction*& f : m_pSpecular)
        f = new cShaderInterfaceFunction(0.0f);
    m_pShines = new cShaderInterfaceFunction(0.0f);
}

cShaderInterfaceColorGen::~cShaderInterfaceColorGen()
{
    for (cShaderInterfaceFunction* f : m_pDiffuse)
        delete f;
    for (cShaderInterfaceFunction* f : m_pEmissive)
        delete f;
    for (cShaderInterfaceFunction* f : m_pSpecular)
        delete f;
    delete m_pShines;
}

bool cShaderInterfaceColorGen::CheckValidation()
{
    for (cShaderInterfaceFunction* f : m_pDiffuse)
        ResetIfInvalid(f, 1.0f);
    for (cShaderInterfaceFunction* f : m_pEmissive)
        ResetIfInvalid(f, 0.0f);
    for (cShaderInterfaceFunction* f : m_pSpecular)
        ResetIfInvalid(f, 0.0f);
    ResetIfInvalid(m_pShines, 0.0f);
    return m_nMode != 0;
}

cShaderInterfaceTextureDeformation::~cShaderInterfaceTextureDeformation()
{
    for (int i = 0; i < m_Functions.GetCount(); ++i)
        delete *m_Functions.GetAt(i);
}

bool cShaderInterfaceTextureDeformation::CheckValidation()
{
    // A type outside the table needs 0 functions, so the loop deletes whatever is there and the
    // result is false.
    const int needed = GetNumFunctions(m_nType);
    int kept = 0;
    for (int i = 0; i < m_Functions.GetCount(); ++i) {
        cShaderInterfaceFunction* function = *m_Functions.GetAt(i);
        // Survivors move to the front; kept never passes i, so no unread slot is overwritten. The
        // index test uses the original position, so a surplus function does not stand in for a
        // failed one: type 1 needs 4, and of five functions with the second invalid three stay,
        // which fails.
        if (function && i < needed && function->CheckValidation())
            *m_Functions.GetAt(kept++) = function;
        else
            delete function;
    }
    // The slots from kept on hold pointers already moved or deleted; they must go, or the
    // destructor would delete them again.
    while (m_Functions.GetCount() > kept)
        m_Functions.Remove(m_Functions.GetCount() - 1);
    return needed > 0 && kept == needed;
}

cShaderInterfaceStage::cShaderInterfaceStage()
    : m_pTexture(new cShaderInterfaceTexture), m_pColorGen(new cShaderInterfaceColorGen)
{
}

cShaderInterfaceStage::~cShaderInterfaceStage()
{
    delete m_pTexture;
    for (int i = 0; i < m_Deformations.GetCount(); ++i)
        delete *m_Deformations.GetAt(i);
    delete m_pColorGen;
}

bool cShaderInterfaceStage::CheckValidation()
{
    guard(cShaderInterfaceStage::CheckValidation);
    if (m_pTexture && !m_pTexture->CheckValidation()) {
        delete m_pTexture;
        m_pTexture = nullptr;
    }
    int kept = 0;
    for (int i = 0; i < m_Deformations.GetCount(); ++i) {
        cShaderInterfaceTextureDeformation* deformation = *m_Deformations.GetAt(i);
        // m_pTexture is null here if it was just dropped, which sends each deformation to the
        // delete branch.
        if (deformation && m_pTexture && deformation->CheckValidation())
            *m_Deformations.GetAt(kept++) = deformation;
        else
            delete deformation;
    }
    while (m_Deformations.GetCount() > kept)
        m_Deformations.Remove(m_Deformations.GetCount() - 1);
    if (m_pColorGen && !m_pColorGen->CheckValidation()) {
        delete m_pColorGen;
        m_pColorGen = nullptr;
    }
    return m_pTexture || m_pColorGen;
    unguard;
}
