// The physics manager's block of a saved game, and the record of an object outside it.

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/Joint.h"
#include "engine/physics/manager/PhysManager.h"

// Writes the manager's table of objects and joints to a stream and rebuilds it from one. Save1 and
// Load1 walk the same sequence of sections, each closed by a named mark, so a change to one needs
// the same change in the other. Load1 checks the counters, types and joint words before it builds
// anything from them, and builds objects before joints because joints name their bodies by slot.
// Save and Load handle a single object with a short header of its own. The hooks below may be
// null, and each is tested before it is called.
cModel* (*cPhysManager::s_pfnBrushModelOf)(cObjEntity* entity) = nullptr;
float (*cPhysManager::s_pfnBrushVolume)(cModel* model) = nullptr;
cPhysicsObject* (*cPhysManager::s_pfnMakeVehicle)() = nullptr;

namespace {

constexpr int32_t NONE = 0xFFFF;
// The type word of such an object is written but its record is not, so its slot stays empty after
// loading.
constexpr int32_t KIND_UNSAVED = 8;
constexpr int32_t KIND_VEHICLE = 10;
const char END_TEXT[] = "PhysMan out";
// Drops the terminator: the closing text is 11 raw bytes, unlike the block names, which are
// written with theirs.
constexpr int END_BYTES = sizeof(END_TEXT) - 1;

// The counters or a type word; a stream that ends reads as -1.
int32_t ReadWord(cStream* stream)
{
    int32_t value = -1;
    // A stored -1 and a failed read look the same to the caller; the range checks on the counters
    // in Load1 refuse both.
    return StreamReadI32(stream, value) ? value : -1;
}

int32_t SlotWord(const cPhysicsObject* object)
{
    return object && object->m_pBody ? object->m_pBody->m_nObjIndex : NONE;
}

// The caller owns the result. The player argument has no effect when the vehicle hook makes the
// object.
std::unique_ptr<cPhysicsObject> MakeObject(int32_t kind, int32_t player)
{
    if (kind == KIND_VEHICLE && cPhysManager::s_pfnMakeVehicle)
        return std::unique_ptr<cPhysicsObject>(cPhysManager::s_pfnMakeVehicle());
    return std::make_unique<cPhysicsObject>(kind, player);
}

} // namespace

void cPhysManager::WriteBlockName(cStream* stream, const char* name)
{
    StreamWrite(stream, name, static_cast<int>(std::strlen(name)) + 1);
}

int cPhysManager::CheckBlockName(cStream* stream, const char* name)
{
    // Reading stops at the first terminator, so a shorter name is not read past its end. Expecting
    // "PhysMan" (8 bytes) and finding "Phys" takes 5 bytes and fails on the size; a longer name
    // fails on the eighth byte.
    const size_t bytes = std::strlen(name) + 1;
    std::vector<char> read;
    for (size_t i = 0; i < bytes; ++i) {
        char c = 0;
        if (!StreamRead(stream, &c, 1))
            return 0;
        read.push_back(c);
        if (c == 0)
            break;
    }
    return read.size() == bytes && std::memcmp(read.data(), name, bytes) == 0 ? 1 : 0;
}

int cPhysManager::Save1(cStream* stream)
{
    guard(cPhysManager::Save1);
    WriteBlockName(stream, "PhysMan");
    const int32_t counters[] = { m_nObjects, m_nObjectSlots, m_nJoints, m_nJointSlots };
    StreamWriteI32s(stream, counters, 4);
    WriteBlockName(stream, "PhysMan Counters out");
    for (int slot = 0; slot < m_nObjectSlots; ++slot) {
        const cPhysicsObject* object = SlotObject(slot);
        // No slot number is stored: the position in this run of words is the slot, so empty slots
        // must write their word too.
        StreamWriteI32(stream, object ? object->m_iType : NONE);
    }
    for (int slot = 0; slot < m_nJointSlots; ++slot) {
        const cJoint* joint = GetJoint(slot);
        StreamWriteI32(stream, joint ? joint->m_nType : NONE);
    }
    WriteBlockName(stream, "PhysMan types out");
    for (int slot = 0; slot < m_nJointSlots; ++slot) {
        const cJoint* joint = GetJoint(slot);
        if (!joint)
            continue;
        // The reader takes two words for every joint: one without a constraint writes two empty ones.
        const cConstraint* c = joint->m_pConstraint;
        // A first body the joint made itself is made again when the joint loads.
        StreamWriteI32(stream, c && !c->OwnsFirstBody() ? SlotWord(c->m_pFirst) : NONE);
        StreamWriteI32(stream, c ? SlotWord(c->m_pSecond) : NONE);
    }
    WriteBlockName(stream, "PhysMan jnt indices out");
    // Records follow one another in slot order with no header; the type words written earlier tell
    // the reader which slots have one.
    for (int slot = 0; slot < m_nObjectSlots; ++slot)
        if (cPhysicsObject* object = SlotObject(slot); object && object->m_iType != KIND_UNSAVED)
            object->Save(stream);
    WriteBlockName(stream, "PhysMan objects out");
    for (int slot = 0; slot < m_nJointSlots; ++slot)
        if (cJoint* joint = GetJoint(slot))
            joint->Save(stream);
    WriteBlockName(stream, "PhysMan joints out");
    StreamWrite(stream, END_TEXT, END_BYTES);
    return 1;
    unguard;
}

int cPhysManager::Load1(cStream* stream)
{
    guard(cPhysManager::Load1);
    // What the stream holds replaces whatever the manager had.
    Clean();
    // The limits come from this manager's own tables, so a block with more slots than they hold is
    // refused.
    const int objectCapacity = GetSlotCount();
    const int jointCapacity = static_cast<int>(m_ppJoints.size());
    // The upper bound is inclusive because these are counts, not indices.
    auto inRange = [](int32_t n, int capacity) { return n >= 0 && n <= capacity; };

    if (!CheckBlockName(stream, "PhysMan"))
        error_exit(CH_LOADSAVE, "[PHYS] ERROR: start loading physManager\n");
    const int32_t objects = ReadWord(stream);
    const int32_t objectSlots = ReadWord(stream);
    const int32_t joints = ReadWord(stream);
    const int32_t jointSlots = ReadWord(stream);
    // The counts must also fit each other: 40 object slots with 41 objects is refused. The vectors
    // below are sized from these numbers, so this test has to come first.
    if (!CheckBlockName(stream, "PhysMan Counters out") || !inRange(objectSlots, objectCapacity) ||
        !inRange(objects, objectSlots) || !inRange(jointSlots, jointCapacity) || !inRange(joints, jointSlots))
        error_exit(CH_LOADSAVE, "[PHYS] ERROR: counters out\n");

    std::vector<int32_t> objectTypes(static_cast<size_t>(objectSlots));
    std::vector<int32_t> jointTypes(static_cast<size_t>(jointSlots));
    bool typesRead = StreamReadI32s(stream, objectTypes.data(), objectSlots) &&
                     StreamReadI32s(stream, jointTypes.data(), jointSlots);
    for (int32_t type : jointTypes)
        typesRead = typesRead && (type == NONE || (type >= 0 && type <= cJoint::MAX_TYPE));
    if (!typesRead || !CheckBlockName(stream, "PhysMan types out"))
        error_exit(CH_LOADSAVE, "[PHYS] ERROR: types out\n");

    // Joint slot 3 uses words 6 and 7. Slots without a joint have no words in the stream and keep
    // NONE.
    std::vector<int32_t> jointObjects(2 * static_cast<size_t>(jointSlots), NONE);
    bool indicesRead = true;
    for (int slot = 0; indicesRead && slot < jointSlots; ++slot)
        if (jointTypes[slot] != NONE)
            for (int k = 0; indicesRead && k < 2; ++k) {
                int32_t& word = jointObjects[2 * slot + k];
                // Here the bound is exclusive, since the word is an index into the object slots.
                indicesRead = StreamReadI32(stream, word) && (word == NONE || (word >= 0 && word < objectSlots));
            }
    if (!indicesRead || !CheckBlockName(stream, "PhysMan jnt indices out"))
        error_exit(CH_LOADSAVE, "[PHYS] ERROR: jnt indices out\n");

    m_nObjectSlots = objectSlots;
    m_nJointSlots = jointSlots;
    // The counts restart from zero; the stored ones served only for the range check.
    m_nObjects = 0;
    m_nJoints = 0;
    for (int slot = 0; slot < objectSlots; ++slot) {
        const int32_t type = objectTypes[slot];
        if (type == NONE || type == KIND_UNSAVED)
            continue;
        std::unique_ptr<cPhysicsObject> object = MakeObject(type, 0);
        if (!object->m_pBody)
            error_exit(CH_LOADSAVE, "[PHYS] ERROR: objects out\n");
        object->Load(stream);
        // Taken right after the record is read and put back at the end, so nothing the calls in
        // between do to the flags survives.
        const uint32_t bspFlags = object->m_dwTestFlags;
        AddObject(object.get(), 1);
        const int given = object->m_pBody->m_nObjIndex;
        // Looking the object up under its new index proves that the table holds it; only then may
        // the unique_ptr let go.
        if (GetObject(given) != object.get())
            error_exit(CH_LOADSAVE, "[PHYS] ERROR: objects out\n");
        cPhysicsObject* const kept = object.release();
        // The object must end in the slot it was saved from, because the joint words refer to that
        // number.
        MoveObj(given, slot);
        kept->ModifyBBox(kept->m_vDimensions);
        kept->m_dwTestFlags = bspFlags;
    }
    if (!CheckBlockName(stream, "PhysMan objects out"))
        error_exit(CH_LOADSAVE, "[PHYS] ERROR: objects out\n");

    for (int slot = 0; slot < jointSlots; ++slot) {
        if (jointTypes[slot] == NONE)
            continue;
        // A record that raises its error takes the joint with it.
        std::unique_ptr<cJoint> joint(new cJoint(jointTypes[slot]));
        // The bodies are set before the joint reads its record, and NONE becomes a null body.
        joint->SetBodies(jointObjects[2 * slot] == NONE ? nullptr : GetObject(jointObjects[2 * slot]),
                         jointObjects[2 * slot + 1] == NONE ? nullptr : GetObject(jointObjects[2 * slot + 1]));
        if (!joint->Load(stream) || !AddJoint(joint.get()))
            error_exit(CH_LOADSAVE, "[PHYS] ERROR: joints out\n");
        joint.release();
    }
    if (!CheckBlockName(stream, "PhysMan joints out"))
        error_exit(CH_LOADSAVE, "[PHYS] ERROR: joints out\n");

    char end[END_BYTES];
    if (!StreamRead(stream, end, END_BYTES) || std::memcmp(end, END_TEXT, END_BYTES) != 0)
        error_exit(CH_LOADSAVE, "[PHYS] Error: End loading PhysManager\n");
    return 1;
    unguard;
}

int cPhysManager::Save(cStream* stream, cPhysicsObject* body)
{
    guard(cPhysManager::Save);
    if (!body || !body->m_pBody)
        return 0;
    // Type and player flag come ahead of the record because Load needs both to construct the
    // object that reads it.
    StreamWriteI32(stream, body->m_iType);
    StreamWriteI32(stream, (body->m_pBody->m_dwFlags & PHYS_PLAYER) ? 1 : 0);
    return body->Save(stream) ? 1 : 0;
    unguard;
}

// On success the caller owns the object stored in *body; it is not added to the manager's table.
int cPhysManager::Load(cStream* stream, cPhysicsObject** body)
{
    guard(cPhysManager::Load);
    const int32_t kind = ReadWord(stream);
    const int32_t player = ReadWord(stream);
    std::unique_ptr<cPhysicsObject> object = MakeObject(kind, player == 1 ? 1 : 0);
    if (!object->m_pBody)
        error_exit(CH_PHYS, "[PHYS] ERROR reading object\n");
    object->Load(stream);
    // Outside a table the slot index means nothing; a damaged one must not reach the lists.
    int32_t& slot = object->m_pBody->m_nObjIndex;
    // Slots from -1 to 65534 are kept; 65535 is the empty mark and becomes -1. The reference
    // writes the change into the body itself.
    if (slot < -1 || slot >= NONE) {
        static bool s_bLogged = false;
        if (!s_bLogged)
            Printf(CH_PHYS, "[PHYS] a saved object's slot %d is ignored\n", slot);
        s_bLogged = true;
        slot = -1;
    }
    *body = object.release();
    return 1;
    unguard;
}

void cPhysManager::RestoreObjEntity(int index, cObjEntity* entity)
{
    guard(cPhysManager::RestoreObjEntity);
    cPhysicsObject* object = GetObject(index);
    if (!object)
        return;
    object->SetEntity(entity);
    // The model is attached only when the hook finds one for the entity and the body carries the
    // brush flag.
    if (cModel* model = s_pfnBrushModelOf ? s_pfnBrushModelOf(entity) : nullptr)
        if (object->m_pBody->m_dwFlags & PHYS_BRUSH_COLMODEL)
            SetColModel(index, model);
    unguard;
}

float cPhysManager::ComputeObjectMass(cPhysicsObject* body, cModel* model)
{
    guard(cPhysManager::ComputeObjectMass);
    if (!CheckObject(body) || body->m_pBody->m_fInvMass == 0.0f)
        return 0.0f;
    const float volume = model && s_pfnBrushVolume ? s_pfnBrushVolume(model) : 0.0f;
    // Also keeps the division below away from zero.
    if (volume <= 0.0f)
        return 0.0f;
    const float mass = 300.0f * volume;
    // The mass doubles when the body's own volume is at least ten times the model's. With a model
    // volume of 0.5 the base is 150: a body volume of 6 gives a ratio of 12 and a mass of 300,
    // while 4 gives 8 and leaves 150.
    return body->m_fVolume / volume >= 10.0f ? 2.0f * mass : mass;
    unguard;
}
