#pragma once
// The mesh kind of model, with tags and attached lights. Stand-in until the model
// subsystem lands: only the light count the entities ask for.

#include "engine/model/Model.h"

class cModelMesh : public cModel
{
public:
    int GetModelType() override { return MODEL_MESH; }
    virtual int GetLightCount() { return 0; }
};
