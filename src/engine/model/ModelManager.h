#pragma once
// The process-wide model manager. Stand-in until the model subsystem lands:
// models are taken from it by file name and given back to it.

class cModel;

class cModelManager
{
public:
    virtual ~cModelManager() = default;

    // A model instance for the file name, loaded when needed, or null.
    virtual cModel* GetModel(const char* fileName, int flags) = 0;
    // Destroys the instance and empties the caller's pointer.
    virtual void RemoveModel(cModel** model, int flags);
    // Empties the cache of definitions, skins and animation paks.
    virtual void ClearCache() {}
};

// Null until the render interface creates the model manager.
extern cModelManager* g_pModelManager;
