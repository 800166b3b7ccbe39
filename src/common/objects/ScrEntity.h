#pragma once
// The exported script class through which the script of a scripted entity acts
// on its entity. Stand-in until the entity script class lands: only the entity
// pointer that the entity sets when it binds its object.

#include "engine/script/classes/BaseClass.h"

class cObjScriptedEntity;

class cScrEntity : public cBaseClass
{
public:
    cObjScriptedEntity* m_pEntity = nullptr;   // not owned
    float m_fWaitAnimStatus = 0.0f;
};
