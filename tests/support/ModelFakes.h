#pragma once
// A model manager whose definitions, skins and instances come from a catalogue
// the test writes, in place of model files:
// - a skin of the catalogue loads with its make-ups and attaches to the
//   definition it names (which the manager then caches as well);
// - a definition of the catalogue loads with nothing in it;
// - its instances are mesh models that take any skin of their definition by name
//   (and say whether the skin's copy flag was set meanwhile), or raise an error
//   from SetSkin when told to;
// - meshes note their draws (mesh name, shader, first pass's blend mode) into
//   the recording renderer when one is current.

#include <map>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelMesh.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelUtil.h"
#include "engine/render/front/Render.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/ShaderPass.h"
#include "engine/shader/stage/ShaderBlend.h"
#include "support/RecordingRender.h"

namespace test {

class cCatalogueModels;

class cCatalogueInstance : public cModelMesh
{
public:
    static inline int s_nLive = 0;
    static inline bool s_bRaiseInSetSkin = false;

    cCatalogueInstance() { s_nLive++; }
    ~cCatalogueInstance() override { s_nLive--; }

    int SetSkin(const char* name, int flags) override
    {
        guard(cCatalogueInstance::SetSkin);
        char skinPath[MODEL_PATH_SIZE], makeup[MODEL_PATH_SIZE];
        SplitModelName(name, skinPath, sizeof skinPath, makeup, sizeof makeup);
        cModelSkin* skin = m_pDef ? m_pDef->GetSkin(skinPath) : nullptr;
        if (!skin)
            return 0;
        m_bSawCopyFlag = (skin->m_dwFlags & cModelSkin::FLAG_PRIVATE_COPY) != 0;
        if (s_bRaiseInSetSkin)
            error_exit(CH_MESHMAN, "skin %s refused\n", name);
        m_pSkin = skin;
        m_pMakeup = skin->GetMakeup(makeup);
        return m_pMakeup ? 1 : 0;
        unguard;
    }

    bool m_bSawCopyFlag = false;
};

class cCatalogueDef : public cModelDef
{
public:
    explicit cCatalogueDef(cCatalogueModels* models) : m_pModels(models) {}
    bool Precache(const char* name) override;
    cModel* CreateInstance(int flags) override
    {
        auto* model = new cCatalogueInstance;
        model->CreateFromDef(this, flags);
        m_Instances.push_back(model);
        MarkUsed();
        return model;
    }

    cCatalogueModels* m_pModels;
};

class cCatalogueSkin : public cModelSkin
{
public:
    explicit cCatalogueSkin(cCatalogueModels* models, cModelDef* def) : cModelSkin(def), m_pModels(models) {}
    bool Precache(const char* name) override;

    cCatalogueModels* m_pModels;
};

struct tCatalogueSkin
{
    std::string m_Def;                  // normalised definition name
    std::vector<std::string> m_Makeups;
    std::string m_FirstPerson;
};

class cCatalogueModels : public cModelManager
{
public:
    // Skin and definition names as the manager looks them up (normalised).
    std::map<std::string, tCatalogueSkin> m_Skins;
    std::vector<std::string> m_Defs;
    int m_nSkinLoads = 0;

protected:
    cModelDef* NewModelDef() override { return new cCatalogueDef(this); }
    cModelSkin* NewModelSkin(cModelDef* def) override { return new cCatalogueSkin(this, def); }
};

inline bool cCatalogueDef::Precache(const char* name)
{
    for (const std::string& known : m_pModels->m_Defs)
        if (known == GetName())
            return true;
    return false;
}

inline bool cCatalogueSkin::Precache(const char* name)
{
    const auto entry = m_pModels->m_Skins.find(GetName());
    if (entry == m_pModels->m_Skins.end())
        return false;
    cModelDef* def = m_pModels->PrecacheModel(entry->second.m_Def.c_str());
    if (!def)
        return false;
    m_pModels->m_nSkinLoads++;
    for (const std::string& makeupName : entry->second.m_Makeups) {
        auto* makeup = new cModelMakeup;
        makeup->SetName(makeupName.c_str());
        AddMakeup(makeup);
    }
    m_FirstPersonSkin = entry->second.m_FirstPerson;
    AttachTo(def);
    return true;
}

// A mesh that notes "Mesh <name> shader <index> mode <first pass's blend mode>" on a recording renderer.
class cNotingMesh : public cMesh
{
public:
    explicit cNotingMesh(const char* name) : m_Name(name) {}
    void Draw(int shader, cBoneStatic** bones) override
    {
        const cShader* object = g_pShaderManager ? g_pShaderManager->GetShader(shader) : nullptr;
        const cShaderPass* pass = object && object->m_pCurrentPasses->GetCount() > 0 ? *object->m_pCurrentPasses->GetAt(0)
                                                                                    : nullptr;
        const int mode = pass ? (pass->m_pBlend ? pass->m_pBlend->m_nType : 0) : -1;
        if (auto* render = dynamic_cast<cRecordingRender*>(g_pRender))
            render->Note("Mesh " + m_Name + " shader " + std::to_string(shader) + " mode " + std::to_string(mode));
    }
    std::string m_Name;
};

// Shaders of any name load, with no passes.
class cAnyShaders : public cShaderManager
{
protected:
    int LoadShaderScriptInterface(cShader* shader, const char* name) override { return 1; }
};

} // namespace test
