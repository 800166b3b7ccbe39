/*
 * Saves and loads the model pointers held by saved objects. WriteModel and ReadModel define the
 * stream format as a pair and must change together. The field saver applies them to each element
 * of a field, while SaveModel and LoadModel handle a single model. Loading fetches the model by
 * name, sets its owner and only then reads its state.
 */
#include "engine/model/ModelSaver.h"

#include <cstdint>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "engine/core/save/FieldSavers.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"

namespace {

bool WriteModel(cStream* stream, cModel* model)
{
    if (!StreamWriteI32(stream, model ? 1 : 0))
        return false;
    if (!model)
        return true;
    if (!SaveString(stream, model->GetName()))
        return false;
    // A model without a name cannot be looked up on loading, so its record ends here; ReadModel
    // stops at the same point.
    if (!model->GetName() || !model->GetName()[0])
        return true;
    return model->GameSave(stream);
}

bool ReadModel(cStream* stream, void* owner, cModel*& model)
{
    model = nullptr;
    int32_t present = 0;
    if (!StreamReadI32(stream, present))
        return false;
    if (!present)
        return true;
    char* name = nullptr;
    if (!LoadStringChecked(stream, &name))
        return false;
    // An empty name may still come as an allocated string, which is freed. No state was written
    // for it, so the read succeeds with a null model.
    if (!name || !name[0]) {
        if (name)
            cDebugSystem::SafeFree(name);
        return true;
    }
    model = g_pModelManager ? g_pModelManager->GetModel(name, 0) : nullptr;
    cDebugSystem::SafeFree(name);
    // The model's own state follows in the stream; without the model it cannot be passed over.
    if (!model)
        return false;
    // The object that holds a model field is the entity that carries the model.
    model->SetSavedOwner(static_cast<cObjEntity*>(owner));
    // If the state fails to load, model stays set: LoadModel turns that into null, while
    // LoadModels leaves the pointer in the field.
    return model->GameLoad(stream);
}

bool SaveModels(cStream* stream, void*, uint8_t* address, const tSaveField& field)
{
    // Elements are written in index order with no count in front, so loading relies on the field
    // having the same m_nCount.
    for (int i = 0; i < field.m_nCount; i++)
        if (!WriteModel(stream, reinterpret_cast<cModel**>(address)[i]))
            return false;
    return true;
}

// The object that holds the field is the models' saved owner.
bool LoadModels(cStream* stream, void* object, uint8_t* address, const tSaveField& field)
{
    for (int i = 0; i < field.m_nCount; i++)
        if (!ReadModel(stream, object, reinterpret_cast<cModel**>(address)[i]))
            return false;
    return true;
}

// The comma makes the value true; the variable exists so that its initialiser makes the call.
[[maybe_unused]] const bool s_bRegistered = (RegisterModelSaver(), true);

} // namespace

void RegisterModelSaver()
{
    SetFieldSaver(SAVE_MODEL, { SaveModels, LoadModels, nullptr });
}

int SaveModel(cStream* stream, cModel** models, int index)
{
    guard(SaveModel);
    return WriteModel(stream, models[index]) ? 1 : 0;
    unguard;
}

cModel* LoadModel(cStream* stream, void* owner)
{
    guard(LoadModel);
    cModel* model = nullptr;
    return ReadModel(stream, owner, model) ? model : nullptr;
    unguard;
}
