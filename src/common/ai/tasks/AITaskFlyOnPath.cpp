/*
 * Flies the owner along a chain of way points, one cAIFlyPath segment from each node to the next.
 * Update spends the frame's time on the segment; when that is used up, ChangeNode steps to the
 * next node, counts loops at the last one, builds the new segment and feeds it the time left over.
 * The parameters belong to one run: they must be set before Begin, and End puts them back to their
 * defaults.
 */
#include "common/ai/tasks/AITaskFlyOnPath.h"

#include <cstdlib>
#include <cstring>

#include "common/CommonDll.h"
#include "common/ai/tasks/AIFlyPath.h"
#include "common/objects/ObjWayPoint.h"
#include "engine/core/debug/DebugSystem.h"

cModelReplicator cAITask_FlyOnPath::s_Replicator("Task_FlyOnPath", &cAITask_FlyOnPath::CreateModel,
                                                 &cAITask::s_Replicator);

namespace {

// Stands in for a zero tangent on a node. It matters for manual Hermite segments, since the linear
// and automatic kinds compute their own.
const tVect3 kDefaultTangent(5.0f, 0.0f, 0.0f);

tVect3 TangentOr(const tVect3& tangent)
{
    return AILengthSq(tangent) == 0.0f ? kDefaultTangent : tangent;
}

// A saved byte of 0xFF is -1; any other its value.
int32_t FromByte(uint8_t b)
{
    return b == 0xFF ? -1 : int32_t(b);
}

}  // namespace

void* cAITask_FlyOnPath::CreateModel()
{
    return new cAITask_FlyOnPath;
}

// The path is owned, the four nodes are held by reference; both are given up here.
cAITask_FlyOnPath::~cAITask_FlyOnPath()
{
    delete m_pPath;
    for (cObjEntity** slot : { &m_pPrevious, &m_pCurrent, &m_pFirst, &m_pLast })
        AISetEntity(slot, nullptr);
}

cObjWayPoint* cAITask_FlyOnPath::Node(const char* name)
{
    cObjEntity* owner = Owner();
    if (!owner || !owner->IsEntityKindOf("obj_base_entity"))
        return nullptr;
    // The class name in the search is what the cast to a way point relies on.
    return static_cast<cObjWayPoint*>(static_cast<cObjBaseEntity*>(owner)->FindEntity(name, "info_way_point"));
}

// Nodes are linked by target name, and the name is looked up anew at each step.
cObjWayPoint* cAITask_FlyOnPath::NextOf(cObjEntity* node)
{
    return node ? Node(static_cast<cObjWayPoint*>(node)->m_szTarget) : nullptr;
}

void cAITask_FlyOnPath::SetParam(const char* name, const char* value)
{
    guard(cAITask_FlyOnPath::SetParam);
    const char* text = value ? value : "";
    if (std::strcmp(name, "first") == 0) {
        cObjWayPoint* node = Node(text);
        AISetEntity(&m_pFirst, node);
        if (!node) {
            cObjEntity* owner = Owner();
            const char* ownerName = owner ? owner->GetTargetName() : nullptr;
            error_exit(CH_AI, "First node %s on path for entity %s doesn't exist!\n", text, ownerName ? ownerName : "");
        }
    } else if (std::strcmp(name, "last") == 0) {
        // A last node that is not found is accepted: no node then matches it, no loop is counted,
        // and the flight goes on until a node has no successor.
        AISetEntity(&m_pLast, Node(text));
    } else if (std::strcmp(name, "angle") == 0) {
        if (std::strcmp(text, "keep") == 0)
            m_nAngleMode = ANGLE_KEEP;
        else if (std::strcmp(text, "follow") == 0)
            m_nAngleMode = ANGLE_FOLLOW;
        else
            error_exit(CH_AI, "Invalid value to \"angle\": %s\n", text);
    } else if (std::strcmp(name, "loops") == 0) {
        // Counts arrivals at the last node: 1 ends at the first arrival, 2 flies the path twice,
        // and 0 stops the task in Begin.
        m_nLoops = int32_t(std::atoi(text));
    }
    unguard;
}

void cAITask_FlyOnPath::Begin()
{
    cAITask::Begin();
    if (!m_pPath)
        m_pPath = new cAIFlyPath;
    // With no current node the first Update calls ChangeNode, which starts from m_pFirst.
    AISetEntity(&m_pCurrent, nullptr);
    AISetEntity(&m_pPrevious, nullptr);
    if (m_nLoops == 0)
        Stop(0);
}

void cAITask_FlyOnPath::End()
{
    // The path object is kept for the next run and just emptied.
    if (m_pPath)
        m_pPath->Reset();
    AISetEntity(&m_pFirst, nullptr);
    AISetEntity(&m_pLast, nullptr);
    m_fWait = 0.0f;
    m_nLoops = 1;
    m_nAngleMode = ANGLE_PER_NODE;
    cAITask::End();
}

void cAITask_FlyOnPath::Update(float dt)
{
    cObjEntity* owner = Owner();
    if (!owner || !m_pPath)
        return;
    // The wait is served after ChangeNode has built the segment, so the owner stands near its
    // start. The update that ends the wait does not fly yet.
    if (m_fWait > 0.0f) {
        m_fWait -= dt;
        return;
    }
    if (!m_pCurrent) {
        ChangeNode(dt);
        return;
    }
    // Filled with the owner's own values because a pausing path reports success without writing
    // them.
    tVect3 position = owner->m_vPos;
    tVect3 angles = owner->m_vAngles;
    float left = dt;
    if (!m_pPath->Update(&left, &position, &angles)) {
        // Here left holds the time beyond the segment's end, which the next segment receives.
        ChangeNode(left);
        return;
    }
    owner->Move(&position);
    // The flag is read from the node the segment leaves, not the one it heads for.
    const bool apply = m_nAngleMode == ANGLE_FOLLOW ||
                       (m_nAngleMode == ANGLE_PER_NODE && static_cast<cObjWayPoint*>(m_pCurrent)->m_bLookOnPath != 0);
    if (!apply)
        return;
    angles.z = 0.0f;
    if (owner->IsEntityKindOf("obj_base_entity"))
        static_cast<cObjBaseEntity*>(owner)->Rotate(angles);
    else
        owner->SetAngle(&angles);
}

void cAITask_FlyOnPath::ChangeNode(float dt)
{
    guard(cAITask_FlyOnPath::ChangeNode);
    cObjEntity* owner = Owner();
    // Previous has to take the old node before current moves on.
    AISetEntity(&m_pPrevious, m_pCurrent);
    AISetEntity(&m_pCurrent, m_pCurrent ? NextOf(m_pCurrent) : m_pFirst);
    if (!m_pCurrent) {
        Stop(1);
        return;
    }
    // Read before the jump back to the first node, so after a loop it is the last node's wait that
    // holds.
    m_fWait = static_cast<cObjWayPoint*>(m_pCurrent)->m_fWait;
    if (m_pCurrent == m_pLast) {
        // With nodes A, B, C and 2 loops, the first arrival at C leaves 1 and goes back to A; the
        // second leaves 0 and stops. If first and last are the same node, the run's first call
        // already counts one.
        if (--m_nLoops == 0) {
            Stop(0);
            return;
        }
        // Back to the first node: the segment leaving the last one is not flown.
        AISetEntity(&m_pCurrent, m_pFirst);
        AISetEntity(&m_pPrevious, nullptr);
        if (!m_pCurrent) {
            Stop(1);
            return;
        }
    }
    auto* current = static_cast<cObjWayPoint*>(m_pCurrent);
    cObjWayPoint* next = NextOf(current);
    if (!next) {
        Stop(1);
        return;
    }
    cObjWayPoint* after = NextOf(next);
    // At an open end the segment's own nodes stand in, which makes the automatic tangents there
    // follow the chord.
    const tVect3 afterPos = after ? after->m_vPos : next->m_vPos;
    auto* previous = static_cast<cObjWayPoint*>(m_pPrevious);
    const tVect3 beforePos = previous ? previous->m_vPos : current->m_vPos;
    // Both tangents come from the node the segment leaves.
    const tVect3 t0 = TangentOr(current->m_vStartTangent);
    const tVect3 t1 = TangentOr(current->m_vEndTangent);
    const float fallback = previous ? previous->m_fSpeed : current->m_fSpeed;
    m_pPath->GeneratePath(int(current->m_nPathType), &current->m_vPos, &t0, current->m_fSpeed, &next->m_vPos, &t1,
                          next->m_fSpeed, &afterPos, &beforePos, fallback, 0.0f, cAIFlyPath::MAX_SAMPLES);
    tVect3 position, angles;
    float left = dt;
    // If the time left exceeds the whole new segment, the owner is not moved. The path's clock
    // keeps that time, so the next Update hands the excess on: 0.3 s into a 0.1 s segment, then a
    // step of 0.05, leaves 0.25.
    if (owner && m_pPath->Update(&left, &position, &angles))
        owner->SetPos(&position);
    unguard;
}

bool cAITask_FlyOnPath::GameSave(cStream* stream)
{
    // One byte each, read back by FromByte: values from -1 to 254 survive the round trip.
    const uint8_t loops = uint8_t(m_nLoops & 0xFF);
    const uint8_t angle = uint8_t(m_nAngleMode & 0xFF);
    // Tells the load whether a path record follows.
    const uint8_t flags = m_pPath ? FLAG_PATH : 0;
    return AISaveEntity(stream, &m_pPrevious) && AISaveEntity(stream, &m_pCurrent) &&
           AISaveEntity(stream, &m_pFirst) && AISaveEntity(stream, &m_pLast) && AIWrite(stream, &m_fWait, 4) &&
           AIWrite(stream, &loops, 1) && AIWrite(stream, &angle, 1) && AIWrite(stream, &flags, 1) &&
           (!m_pPath || m_pPath->GameSave(stream));
}

bool cAITask_FlyOnPath::GameLoad(cStream* stream)
{
    uint8_t loops = 0, angle = 0, flags = 0;
    if (!AILoadEntity(stream, &m_pPrevious) || !AILoadEntity(stream, &m_pCurrent) ||
        !AILoadEntity(stream, &m_pFirst) || !AILoadEntity(stream, &m_pLast) || !AIRead(stream, &m_fWait, 4) ||
        !AIRead(stream, &loops, 1) || !AIRead(stream, &angle, 1) || !AIRead(stream, &flags, 1))
        return false;
    m_nLoops = FromByte(loops);
    m_nAngleMode = FromByte(angle);
    if (!(flags & FLAG_PATH))
        return true;
    // A load may come before any Begin, so the path may have to be made here.
    if (!m_pPath)
        m_pPath = new cAIFlyPath;
    return m_pPath->GameLoad(stream) != 0;
}
