/*
 * Walks an owner toward a target entity; variants end on arrival, keep the body turned toward a
 * second entity, or pick a hint node as the target. FindSolution starts a search with the level's
 * finder, and Update waits for it to end, then steers node by node, searching again when the
 * target drifts from the goal or the nodes run out. The facing and hiding variants change what
 * that shared Update reads: one rewrites m_wMode before calling it, the other replaces m_pTarget.
 * Without a path the course runs straight to the target. End releases the solution.
 */
#include "common/ai/tasks/AITaskFollow.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/CommonDll.h"
#include "common/ai/AIBrain.h"
#include "common/objects/ObjHintNode.h"
#include "common/objects/ObjHuman.h"
#include "common/objects/PathBlocker.h"
#include "engine/anim/BodyCommand.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Shapes.h"
#include "engine/nav/PathFinderInterface.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/render/Font.h"
#include "engine/render/front/Render.h"
#include "engine/world/LevelRays.h"

// The last argument links each task to the replicator of its C++ base, so moving a class in the
// hierarchy means changing it here as well.
cModelReplicator cAITask_Follow::s_Replicator("Task_Follow", &cAITask_Follow::CreateModel, &cAITask::s_Replicator);
cModelReplicator cAITask_GoTo::s_Replicator("Task_GoTo", &cAITask_GoTo::CreateModel, &cAITask_Follow::s_Replicator);
cModelReplicator cAITask_GoToFacing::s_Replicator("Task_GoToFacing", &cAITask_GoToFacing::CreateModel,
                                                  &cAITask_GoTo::s_Replicator);
cModelReplicator cAITask_Hide::s_Replicator("Task_Hide", &cAITask_Hide::CreateModel, &cAITask_GoTo::s_Replicator);

namespace {

constexpr float kDegrees = 57.2957764f;
// Applied to squared distances, so 0.3 stands for a drift of about 0.55 of the distance to the
// target.
constexpr float kReplanShare = 0.3f;
constexpr float kNodeReachedSq = 0.25f;
constexpr float kTurnSpeed = 190.0f;
// In squared degrees: a combined turn of up to about 0.032 degrees sends no command.
constexpr float kMinTurnSq = 0.001f;
constexpr uint32_t kSightMask = 0x143AB3;
constexpr uint32_t kMarkColour = 0xFF992069;

tVect3 Raised(const tVect3& v)
{
    return tVect3(v.x, v.y + 0.5f, v.z);
}

// The horizontal course of a direction in degrees, 0 straight up or down.
float Course(const tVect3& d)
{
    const float h = std::sqrt(d.x * d.x + d.z * d.z);
    // Yaw 0 lies along +z and 90 along +x, so (1, 0, 1) gives 45.
    return h == 0.0f ? 0.0f : std::atan2(d.x, d.z) * kDegrees;
}

bool IsDead(const cObjEntity* entity)
{
    return (entity->m_wRenderFlags & cObjScriptedEntity::FLAG_DEAD) != 0;
}

// The entity named by the value, as the owner's script sees it.
cObjEntity* FindFor(cObjEntity* owner, const char* value)
{
    // The kind test has to come before the cast. A missing owner or one of another kind gives
    // null, which the callers report just like an unknown name.
    return owner && owner->IsEntityKindOf("obj_base_entity")
               ? static_cast<cObjBaseEntity*>(owner)->FindEntity(value, "obj_scripted_entity")
               : nullptr;
}

void DumpIdentityOf(cObjEntity* owner)
{
    if (owner && owner->IsEntityKindOf("obj_scripted_entity"))
        static_cast<cObjScriptedEntity*>(owner)->DumpIdentity();
}

bool IsCrouching(cObjEntity* owner)
{
    return owner->IsEntityKindOf("obj_human") && static_cast<cObjHuman*>(owner)->m_bCrouched;
}

// The body's centre when there is one; a character without a body plans from its position.
tVect3 BodyPosition(cObjEntity* entity)
{
    if (entity->m_pPhysObj && entity->m_pPhysObj->m_pBody)
        return entity->m_pPhysObj->m_pBody->m_vPosition;
    return entity->m_vPos;
}

}  // namespace

void* cAITask_Follow::CreateModel()
{
    return new cAITask_Follow;
}

cAITask_Follow::~cAITask_Follow()
{
    DestroySolution();
    AISetEntity(&m_pTarget, nullptr);
}

void cAITask_Follow::DestroySolution()
{
    // End and the destructor both come through here, so the second call must find nothing left to
    // do.
    if (!m_pSolution)
        return;
    if (cPathFinderInterface* finder = LevelPathFinder())
        finder->DestroySolution(&m_pSolution);
    // A solution outlives only a finder that went with its level.
    m_pSolution = nullptr;
}

// The offset turns the body off the course, and the command of the same mode moves it back along
// the course, so this table and ModeCommand must change together. With a course of 30, strafing
// left turns the body to 120, and its left side then points to 30 again.
float cAITask_Follow::ModeOffset(uint16_t mode)
{
    switch (mode) {
    case MODE_RETREAT: return 180.0f;
    case MODE_STRAFE_LEFT: return 90.0f;
    case MODE_STRAFE_RIGHT: return -90.0f;
    default: return 0.0f;
    }
}

uint32_t cAITask_Follow::ModeCommand(uint16_t mode)
{
    switch (mode) {
    case MODE_RETREAT: return BODYCMD_BACKWARD;
    case MODE_STRAFE_LEFT: return BODYCMD_STRAFELEFT;
    case MODE_STRAFE_RIGHT: return BODYCMD_STRAFERIGHT;
    default: return BODYCMD_FORWARD;
    }
}

void cAITask_Follow::SetParam(const char* name, const char* value)
{
    guard(cAITask_Follow::SetParam);
    if (std::strcmp(name, "target") == 0) {
        cObjEntity* found = FindFor(Owner(), value);
        AISetEntity(&m_pTarget, found);
        if (!found) {
            DumpIdentityOf(Owner());
            error_exit(CH_AI, "Invalid target for Task_Folow: %s\n", value ? value : "");
        }
    } else if (std::strcmp(name, "walk_range") == 0) {
        const float range = float(std::atof(value));
        // Ranges are kept squared so that Update can compare them without a square root: "3" is
        // stored as 9.
        m_fWalkRangeSq = range * range;
    } else if (std::strcmp(name, "run_range") == 0) {
        const float range = float(std::atof(value));
        m_fRunRangeSq = range * range;
    } else if (std::strcmp(name, "retreat") == 0) {
        // "retreat" and "strafe" write the same field, so the last one set wins; any value but
        // "on" goes back to forward, even after a strafe.
        m_wMode = std::strcmp(value, "on") == 0 ? MODE_RETREAT : MODE_FORWARD;
    } else if (std::strcmp(name, "strafe") == 0) {
        m_wMode = std::strcmp(value, "left") == 0 ? MODE_STRAFE_LEFT : MODE_STRAFE_RIGHT;
    } else {
        cAITask::SetParam(name, value);
    }
    unguard;
}

void cAITask_Follow::Begin()
{
    guard(cAITask_Follow::Begin);
    cAITask::Begin();
    if (!m_pTarget) {
        DumpIdentityOf(Owner());
        error_exit(CH_AI, "No target in task cAITask_Follow!\n");
    }
    FindSolution();
    AIStopModel(Owner());
    unguard;
}

void cAITask_Follow::End()
{
    cAITask::End();
    AIStopModel(Owner());
    DestroySolution();
}

bool cAITask_Follow::IsCompleted()
{
    return m_pTarget && IsDead(m_pTarget);
}

bool cAITask_Follow::UsePathFinding()
{
    // Completed says that the search has ended, not that it found a way, which is why Update
    // checks the node count as well.
    return m_pBrain && m_pBrain->m_bPathFinding == 1 && m_pSolution && m_pSolution->Completed() != 0;
}

bool cAITask_Follow::IsTargetVisible()
{
    cObjEntity* owner = Owner();
    if (!owner || !m_pTarget || !g_pLevel)
        return false;
    // The flag is off for both entities while the sight test runs, so that neither is marked as
    // something a ray can hit between the two pairs of eyes.
    owner->m_wRenderFlags &= uint16_t(~cObjScriptedEntity::FLAG_RAY_HITTABLE);
    m_pTarget->m_wRenderFlags &= uint16_t(~cObjScriptedEntity::FLAG_RAY_HITTABLE);
    tVect3 eye;
    tVect3 targetEye;
    owner->GetEyePos(&eye);
    m_pTarget->GetEyePos(&targetEye);
    const bool seen = BspEntSeeEntEyes(*g_pLevel, owner, eye, m_pTarget, targetEye, kSightMask) != 0;
    owner->m_wRenderFlags |= cObjScriptedEntity::FLAG_RAY_HITTABLE;
    m_pTarget->m_wRenderFlags |= cObjScriptedEntity::FLAG_RAY_HITTABLE;
    return seen;
}

tVect3 cAITask_Follow::Node(int index)
{
    tVect3 node;
    m_pSolution->GetNode(&node, index);
    return node;
}

void cAITask_Follow::FindSolution()
{
    cObjEntity* owner = Owner();
    if (!m_pTarget || !owner)
        return;
    cPathFinderInterface* finder = LevelPathFinder();
    // One solution object serves the whole run: it is made on the first search and reused by later
    // ones until End. An owner that is not a character has no blocker of its own and passes -1.
    if (finder && !m_pSolution) {
        const int blocker = owner->IsEntityKindOf("obj_character") ? static_cast<cObjCharacter*>(owner)->m_nBlocker : -1;
        m_pSolution = finder->CreateSolution(blocker);
    }
    const tAABB& box = m_pTarget->m_AABB;
    m_vGoal = tVect3((box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f, (box.min.z + box.max.z) * 0.5f);
    // Starting at 1 keeps m_nNode - 1 a valid index, which Update needs for the start of the
    // current segment.
    m_nNode = 1;
    if (!finder) {
        // Said once a brain: the walker then goes straight at its target, walls or not.
        if (m_pBrain && m_pBrain->m_bPathFinding)
            Printf(CH_AI, "%s: the level has no path grid to find a way on: the walker goes "
                          "straight to its target\n",
                   GetClassType());
        // Clearing the switch is what keeps the message to one. It belongs to the brain, so its
        // other path-following tasks go straight from now on too.
        if (m_pBrain)
            m_pBrain->m_bPathFinding = 0;
    } else if (UsePathFinding()) {
        // UsePathFinding is false while a search is running, so calling this again in the meantime
        // does not start another search on the same solution.
        const tVect3 from = BodyPosition(owner);
        finder->FindSolution(&from, &m_vGoal, m_pSolution);
    }
    AIStopModel(owner);
}

// Called from Update only when a path is in use, so m_pSolution exists and its last search has
// ended. Both ends are lifted by 0.5 for the finder, but m_vGoal keeps the unlifted position:
// Update compares it with the target's position, and the lift would otherwise count as drift.
void cAITask_Follow::Replan(const tVect3& ownerPos, const tVect3& targetPos)
{
    m_vGoal = targetPos;
    const tVect3 from = Raised(ownerPos);
    const tVect3 to = Raised(m_vGoal);
    if (cPathFinderInterface* finder = LevelPathFinder())
        finder->FindSolution(&from, &to, m_pSolution);
    m_nNode = 1;
}

tVect3* cAITask_Follow::GetDesiredRotation(tVect3* out)
{
    cObjEntity* owner = Owner();
    *out = tVect3(0.0f, 0.0f, 0.0f);
    if (!owner)
        return out;
    // Uses the same node or target that Update steers by, but leaves out the mode offset. The
    // facing task relies on that: it derives the mode from this bare course.
    if (UsePathFinding())
        out->y = Course(AISub(Node(m_nNode), owner->m_vPos));
    else if (m_pTarget)
        out->y = Course(AISub(m_pTarget->m_vPos, owner->m_vPos));
    return out;
}

void cAITask_Follow::Update(float dt)
{
    cObjEntity* owner = Owner();
    if (!owner || !m_pTarget)
        return;
    // A search is still running and its nodes cannot be read yet, so the owner stands still
    // instead of setting off in a straight line.
    if (m_pBrain->m_bPathFinding == 1 && m_pSolution && m_pSolution->Completed() == 0) {
        AIStopModel(owner);
        return;
    }
    const tVect3 ownerPos = owner->m_vPos;
    const tVect3 targetPos = m_pTarget->m_vPos;
    const float distSq = AILengthSq(AISub(targetPos, ownerPos));
    const bool path = UsePathFinding();
    if (path) {
        // The tolerated drift shrinks as the owner closes in. With the target 10 away the limit is
        // 30 squared units, a drift of about 5.5; at 2 away it is 1.2, a drift of about 1.1.
        // Without a finder the old path is walked on.
        if (LevelPathFinder() && AILengthSq(AISub(m_vGoal, targetPos)) > kReplanShare * distSq) {
            Replan(ownerPos, targetPos);
            return;
        }
        const int count = m_pSolution->GetNodeCount();
        // Fewer than two nodes make no segment to walk, and an index at the count means that the
        // path is used up. Both lead to a new search from the present position.
        if (count < 2 || count <= m_nNode) {
            AIStopModel(owner);
            Replan(ownerPos, targetPos);
            return;
        }
    }
    uint32_t command = 0;
    bool walk = true;
    // With the default ranges the owner runs at 6 (36 > 25), walks at 4 and stands at 2 (4 < 9).
    // Exactly 5 or 3 still walks. An active Task_LookAt keeps it walking inside the walk range
    // too, so the turning branch below is skipped.
    if (distSq > m_fRunRangeSq)
        command |= BODYCMD_RUNTOGGLE;
    else if (distSq < m_fWalkRangeSq)
        walk = m_pBrain->IsTaskActive("Task_LookAt") != nullptr;
    if (!walk) {
        tVect3 eye;
        tVect3 targetEye;
        owner->GetEyePos(&eye);
        m_pTarget->GetEyePos(&targetEye);
        tVect3 wanted = AIAngles::LookAngles(AINormalised(AISub(targetEye, eye)));
        wanted.y += ModeOffset(m_wMode);
        const tVect3 current = cObjHuman::GetHumanViewAngle(owner);
        // Pitch and yaw are limited separately: at 0.02 seconds each may change by at most 3.8
        // degrees.
        const float limit = kTurnSpeed * dt;
        const float pitchStep = AIAngles::LimitedStep(AIAngles::Reduced(wanted.x, current.x), limit);
        const float yawStep = AIAngles::LimitedStep(AIAngles::Reduced(wanted.y, current.y), limit);
        if (pitchStep * pitchStep + yawStep * yawStep > kMinTurnSq)
            AICommandModel(owner, 0, tVect3(pitchStep, yawStep, 0.0f));
        return;
    }
    tVect3 d;
    if (path) {
        d = AISub(Node(m_nNode), ownerPos);
        const tVect3 n = Node(m_nNode);
        const tVect3 p = Node(m_nNode - 1);
        // The dot product turns negative once the owner has crossed the line through the node at
        // right angles to the segment, so a node passed to one side still counts. From (0, 0) to
        // (10, 0) with the owner at x = 10.5, d.x is -0.5 and the product -5. Height plays no part
        // in it.
        if (distSq <= kNodeReachedSq || (n.x - p.x) * d.x + (n.z - p.z) * d.z < 0.0f) {
            m_nNode++;
            // The index is left equal to the node count. The next Update takes that as a used-up
            // path and searches again, and the go-to task takes it as the end.
            if (m_nNode >= m_pSolution->GetNodeCount()) {
                AIStopModel(owner);
                return;
            }
            d = AISub(Node(m_nNode), ownerPos);
        }
    } else {
        d = AISub(targetPos, ownerPos);
    }
    const float course = Course(d) + ModeOffset(m_wMode);
    command |= ModeCommand(m_wMode);
    if (IsCrouching(owner))
        command |= BODYCMD_CROUCHTOGGLE;
    // The command carries a turn relative to the present yaw, not the course itself. Unlike the
    // standing turn it is not limited by kTurnSpeed.
    AICommandModel(owner, command, tVect3(0.0f, AIAngles::Reduced(course, owner->m_vAngles.y), 0.0f));
}

// The status repeats the tests of Update, so "Path not found" also shows for a path walked to its
// end. The point is moved by 0.12 on leaving, so that the next text drawn from it does not cover
// this one.
void cAITask_Follow::Draw(tVect3* point)
{
    const char* status = "Walking";
    if (m_pSolution) {
        const int count = m_pSolution->GetNodeCount();
        if (!m_pSolution->Completed())
            status = "Searching path";
        else if (count < 2 || count <= m_nNode)
            status = "Path not found";
    }
    if (m_pTarget && g_pRender) {
        const tSphere sphere{ tVect3(m_pTarget->m_vPos.x, m_pTarget->m_vPos.y + 1.3f, m_pTarget->m_vPos.z), 0.5f };
        g_pRender->DrawSphere(&sphere, kMarkColour);
    }
    if (cFont* font = GetDebugFont())
        font->Printf3D(point->x, point->y, point->z, "%s: %s", GetClassType(), status);
    point->y += 0.12f;
}

// Field order and sizes must match GameLoad exactly. The solution, the node index and the goal are
// not written.
bool cAITask_Follow::GameSave(cStream* stream)
{
    return AISaveEntity(stream, &m_pTarget) && AIWrite(stream, &m_fWalkRangeSq, 4) &&
           AIWrite(stream, &m_fRunRangeSq, 4) && AIWrite(stream, &m_wMode, 2) && AIWrite(stream, &m_wOptions, 2);
}

bool cAITask_Follow::GameLoad(cStream* stream)
{
    return AILoadEntity(stream, &m_pTarget) && AIRead(stream, &m_fWalkRangeSq, 4) &&
           AIRead(stream, &m_fRunRangeSq, 4) && AIRead(stream, &m_wMode, 2) && AIRead(stream, &m_wOptions, 2);
}

void* cAITask_GoTo::CreateModel()
{
    return new cAITask_GoTo;
}

// Replaces the base test, so a dead target does not end the task. Arrival is checked first and
// leaves m_nResult alone, even if the path has run out as well. Without a solution, arrival is the
// only way to finish here.
bool cAITask_GoTo::IsCompleted()
{
    cObjEntity* owner = Owner();
    if (owner && m_pTarget && AILengthSq(AISub(m_pTarget->m_vPos, owner->m_vPos)) <= m_fWalkRangeSq)
        return true;
    if (!m_pSolution || !m_pSolution->Completed())
        return false;
    // The same condition that makes Update search again counts here as failure.
    const int count = m_pSolution->GetNodeCount();
    if (count >= 2 && count > m_nNode)
        return false;
    m_nResult = -1;
    return true;
}

void* cAITask_GoToFacing::CreateModel()
{
    return new cAITask_GoToFacing;
}

cAITask_GoToFacing::~cAITask_GoToFacing()
{
    AISetEntity(&m_pFacing, nullptr);
}

void cAITask_GoToFacing::SetParam(const char* name, const char* value)
{
    guard(cAITask_GoToFacing::SetParam);
    if (std::strcmp(name, "facing") == 0) {
        cObjEntity* found = FindFor(Owner(), value);
        AISetEntity(&m_pFacing, found);
        if (!found) {
            DumpIdentityOf(Owner());
            error_exit(CH_AI, "Invalid facing entity in FollowFacing\n");
        }
    } else {
        cAITask_Follow::SetParam(name, value);
    }
    unguard;
}

// Picks the mode whose offset lies nearest to w, leaving the body at most 45 degrees off the
// second entity. A w of 100 gives strafe left, whose offset of 90 leaves 10; exactly 45 or 135
// still strafes.
uint16_t cAITask_GoToFacing::ModeFor(float w)
{
    const float a = std::fabs(w);
    if (a < 45.0f)
        return MODE_FORWARD;
    if (a <= 135.0f)
        return w > 0.0f ? MODE_STRAFE_LEFT : MODE_STRAFE_RIGHT;
    return MODE_RETREAT;
}

void cAITask_GoToFacing::Update(float dt)
{
    cObjEntity* owner = Owner();
    if (owner && m_pFacing) {
        tVect3 eye;
        tVect3 facingEye;
        owner->GetEyePos(&eye);
        m_pFacing->GetEyePos(&facingEye);
        const tVect3 facing = AIAngles::LookAngles(AINormalised(AISub(facingEye, eye)));
        tVect3 desired;
        GetDesiredRotation(&desired);
        // The mode must be set before the base Update, which reads it for both the body yaw and
        // the movement command. Without a second entity the mode set by parameter stays.
        m_wMode = ModeFor(AIAngles::Reduced(facing.y, desired.y));
    }
    cAITask_Follow::Update(dt);
}

void* cAITask_Hide::CreateModel()
{
    return new cAITask_Hide;
}

// Walks right up to the node: it stands within 1 unit and runs beyond 1.5, in place of the 3 and 5
// of the base.
cAITask_Hide::cAITask_Hide()
{
    m_fWalkRangeSq = 1.0f;
    m_fRunRangeSq = 2.25f;
}

cAITask_Hide::~cAITask_Hide()
{
    AISetEntity(&m_pThreat, nullptr);
}

// Only bit 0 of the type counts: 1 and 3 ask for cover, 0 and 2 for food. The result is stored
// even when it is null, so a failed choice also drops the old target and the callers must stop the
// task.
cObjEntity* cAITask_Hide::ChooseNode(float boundSq)
{
    cObjEntity* owner = Owner();
    cObjEntity* node = (m_nType & 1) ? cObjHintNode::FindClosestAndHide(int(cObjHintNode::HINT_COVER), boundSq, owner, m_pThreat)
                                     : cObjHintNode::FindClosest(int(cObjHintNode::HINT_FOOD), boundSq, owner);
    AISetEntity(&m_pTarget, node);
    return node;
}

void cAITask_Hide::SetParam(const char* name, const char* value)
{
    guard(cAITask_Hide::SetParam);
    if (std::strcmp(name, "hidefrom") == 0) {
        cObjEntity* owner = Owner();
        cObjEntity* found = owner && owner->IsEntityKindOf("obj_base_entity")
                                ? static_cast<cObjBaseEntity*>(owner)->FindEntity(value, "obj_scripted_entity")
                                : nullptr;
        AISetEntity(&m_pThreat, found);
        if (!found) {
            DumpIdentityOf(owner);
            error_exit(CH_AI, "Invalid hidefrom for Task_Hide : %s\n", value ? value : "");
        }
    } else if (std::strcmp(name, "type") == 0) {
        // Text that is no number gives 0, the food type.
        m_nType = int32_t(std::strtol(value ? value : "", nullptr, 10));
    } else {
        cAITask_Follow::SetParam(name, value);
    }
    unguard;
}

void cAITask_Hide::Begin()
{
    guard(cAITask_Hide::Begin);
    // With no node there is no target, and the follow Begin would raise its error. The plain task
    // Begin runs instead, so that Stop acts on a task that has begun.
    if (!ChooseNode(BEGIN_BOUND_SQ)) {
        cAITask::Begin();
        Stop(1);
        return;
    }
    cAITask_Follow::Begin();
    unguard;
}

// Judges the node by its finished search: a walkable path settles the choice, anything else picks
// another node. Releasing the threat marks the choice as settled, since later updates then take
// the first branch. A task without a threat never chooses again.
void cAITask_Hide::Update(float dt)
{
    cObjEntity* owner = Owner();
    if (!UsePathFinding() || !m_pThreat || !owner) {
        cAITask_Follow::Update(dt);
        return;
    }
    const int count = m_pSolution->GetNodeCount();
    if (count >= 2 && count > m_nNode) {
        // A path reaches the node: the choice is final.
        AISetEntity(&m_pThreat, nullptr);
        cAITask_Follow::Update(dt);
        return;
    }
    // The threat's distance, not its square, bounds the squared distance of a new choice.
    const float bound = std::sqrt(AILengthSq(AISub(m_pThreat->m_vPos, owner->m_vPos))) + 0.1f;
    // The solution still describes the way to the rejected node, so a new search must follow at
    // once. It also puts the node index back to 1.
    if (ChooseNode(bound))
        FindSolution();
    else
        Stop(1);
}
