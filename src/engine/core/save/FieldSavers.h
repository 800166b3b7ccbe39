#pragma once
// What the save-field serialiser and its reference lists ask of the areas above
// the engine core, whose types the core never names:
// - one saver per field kind whose elements are of a higher type: models (set by
//   the model area), owned entities, entity lists, physics bodies and joints (the
//   object area) and shaders (the shader area);
// - the reference lists' two calls on entities (the object area).
// Each owner sets its entries from a static initialiser in its own source. The
// entries are constant-initialised, so they are whole before any initialiser
// runs. A field whose kind has no saver fails its save or load with a line on
// the load/save channel naming the kind; nothing reports it as done.

#include <cstdint>

#include "engine/core/containers/List.h"
#include "engine/core/save/SaveFields.h"

class cObjEntity;
class cObjManager;
class cStream;

// The saver of one field kind. address is the field's first element (the member,
// or the process-wide variable of a SAVE_ABSOLUTE field); object holds the field.
struct tFieldSaver
{
    // Writes the field's m_nCount elements; false when the stream refused a write
    // or an element cannot be written.
    bool (*m_pfnSave)(cStream* stream, void* object, uint8_t* address, const tSaveField& field);
    // Reads them back into place; false when the stream ended early or held what
    // the field cannot take.
    bool (*m_pfnLoad)(cStream* stream, void* object, uint8_t* address, const tSaveField& field);
    // Adds the entities the field owns to the reference list; null for a kind
    // that owns none.
    void (*m_pfnEnumEntities)(cList<cObjEntity*>* list, void* object, uint8_t* address, const tSaveField& field);
};

// Whether the kind is left to a saver of a higher area (SAVE_MODEL, SAVE_ENTITY,
// SAVE_ENTITY_LIST, SAVE_PHYS_BODY, SAVE_PHYS_ITEM, SAVE_SHADER).
bool IsSaverFieldType(int32_t type);
// Sets the saver of such a kind and answers the one it replaces (empty entries
// answer an empty saver). A kind the core serves itself keeps its code: nothing
// is set and an empty saver is answered.
tFieldSaver SetFieldSaver(int32_t type, const tFieldSaver& saver);
// The saver of such a kind, empty while none is set.
tFieldSaver GetFieldSaver(int32_t type);

// The reference lists' calls on entities.
struct tReferenceLinks
{
    // Adds every entity of the manager's table, in slot order, each with the
    // entities it owns (through its EnumEntities).
    void (*m_pfnListEntities)(cObjManager* manager, cList<cObjEntity*>* list);
    // The entity gains one reference: a relinked slot holds one.
    void (*m_pfnAddRef)(cObjEntity* entity);
};

// Sets both calls and answers those they replace.
tReferenceLinks SetReferenceLinks(const tReferenceLinks& links);
