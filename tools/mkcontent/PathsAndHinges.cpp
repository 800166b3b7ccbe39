/*
 * Checks a level's way points, hint nodes, rotating door and ladder by building the placed
 * entities afresh from the level's entity text and inspecting the fields their keys set. Both
 * checks go through the same steps: Made parses the text and creates the entities of one class,
 * the check compares them with what the map must hold, a mismatch becomes a fault on the verifier,
 * and ReleaseAll lets the entities go. Values that Made withholds from the entities are read from
 * the parsed entries through KeyOf instead.
 */
#include "tools/mkcontent/PathsAndHinges.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "common/objects/ObjHintNode.h"
#include "common/objects/ObjLadder.h"
#include "common/objects/ObjRotating.h"
#include "common/objects/ObjWayPoint.h"
#include "engine/object/ObjManager.h"
#include "engine/world/bsp/BspTree.h"
#include "tools/levelbuilder/LevelBuilder.h"
#include "tools/mkcontent/EntityText.h"
#include "tools/mkcontent/GameScripts.h"
#include "tools/mkcontent/Verify.h"

namespace mkcontent {

namespace {

// The placed entities of one class, each made and keyed; the caller releases them.
std::vector<cObjEntity*> Made(const cBspTree& level, const char* className, std::vector<tPlacedEntity>* entries = nullptr)
{
    std::vector<tPlacedEntity> placed;
    std::string why;
    std::vector<cObjEntity*> made;
    // Unreadable text gives an empty list, which the callers' count tests then report as a fault.
    if (!ReadEntityText(level.m_EntityText.c_str(), placed, why))
        return made;
    for (const tPlacedEntity& entry : placed) {
        if (entry.m_Class != className)
            continue;
        cObjEntity* entity = cObjManager::CreateEntity(className, 0);
        if (!entity)
            continue;
        // Models and scripts are the game's: only the keys are read here.
        for (const auto& [key, value] : entry.m_Keys)
            if (key != "model_name" && key != "script file name" && key != "script class name")
                entity->HandleKey(key.c_str(), value.c_str());
        made.push_back(entity);
        // An entry is kept only once its entity is made, so entries[i] describes made[i] even when
        // a creation failed and was skipped.
        if (entries)
            entries->push_back(entry);
    }
    return made;
}

void ReleaseAll(std::vector<cObjEntity*>& entities)
{
    for (cObjEntity* entity : entities)
        entity->InternalRelease();
    entities.clear();
}

// Gives the first value under the name, or an empty string when the entry lacks the key.
std::string KeyOf(const tPlacedEntity& entry, const char* name)
{
    for (const auto& [key, value] : entry.m_Keys)
        if (key == name)
            return value;
    return std::string();
}

} // namespace

// The lap of 4 nodes and the flyers' loops of 3 and 4: 16 + 9 + 16.
constexpr size_t kLakeLoopSquares = 41;

void CheckLakePathAndHints(cVerify& verify, const std::string& path, const cBspTree& level)
{
    std::vector<cObjEntity*> points = Made(level, "info_way_point");
    std::map<std::string, cObjWayPoint*> byName;
    bool paced = false, waits = false;
    for (cObjEntity* entity : points) {
        auto* point = static_cast<cObjWayPoint*>(entity);
        // Unnamed points stay out of the map and a repeated name overwrites the earlier point.
        // Either leaves the map smaller than the list, so 11 points with two sharing a name give
        // 10 entries and the loop test fails before any walk.
        if (point->GetTargetName())
            byName[point->GetTargetName()] = point;
        paced |= point->m_fSpeed > 0.0f;
        waits |= point->m_fWait > 0.0f;
    }
    // Following the targets from any node comes back to it, each node of its loop once:
    // the movers' lap and the flyers' two loops.
    bool loops = !points.empty() && byName.size() == points.size();
    size_t steps = 0;
    for (auto it = byName.begin(); loops && it != byName.end(); ++it) {
        const cObjWayPoint* at = it->second;
        size_t length = 0;
        do {
            // The null test comes first because a std::string key can't be built from a null
            // pointer; a point without a target ends the walk as an unknown name does.
            const auto next = at->m_szTarget ? byName.find(at->m_szTarget) : byName.end();
            // The length limit stops a walk caught in a cycle that misses its start. With three
            // points A to B to C to B, the walk from A would go round B and C forever; its fourth
            // step exceeds 3 and clears loops.
            loops = next != byName.end() && ++length <= points.size();
            if (loops)
                at = next->second;
        } while (loops && at != it->second);
        // A loop of 3 is walked once from each of its nodes, adding 3 three times, hence 9.
        steps += length;
    }
    // Each node counted once per node of its loop: the loops' squared lengths add up.
    if (points.size() < 3 || !loops || !paced || !waits || steps != kLakeLoopSquares)
        verify.Fault(path, "its way points do not make the lap and the flyers' two loops by their targets with speeds "
                           "and waits");
    // The map still holds raw pointers to these entities, so the release must follow the last
    // walk.
    ReleaseAll(points);

    std::vector<cObjEntity*> hints = Made(level, "info_hintnode");
    int food = 0;
    // The flags are compared whole, so a node with another flag set beside the food one doesn't
    // count.
    for (cObjEntity* entity : hints)
        food += static_cast<cObjHintNode*>(entity)->m_nFlags == cObjHintNode::HINT_FOOD ? 1 : 0;
    if (hints.size() != 2 || food != 2)
        verify.Fault(path, "it does not hold two food hint nodes");
    ReleaseAll(hints);
}

void CheckTestLevelDoorAndLadder(cVerify& verify, const std::string& path, const cBspTree& level)
{
    std::vector<tPlacedEntity> doorEntries;
    std::vector<cObjEntity*> doors = Made(level, "obj_rotating", &doorEntries);
    std::vector<cObjEntity*> pivots = Made(level, "info_pivot_point");
    // The count is tested first, which guarantees that doorEntries[0] exists.
    bool hung = doors.size() == 1 && KeyOf(doorEntries[0], "script class name") == kTestLevelRotatingClass;
    if (hung) {
        // The name is read from the door entity itself, so the doors are released only after the
        // pivots have been searched.
        const char* pivot = static_cast<cObjRotating*>(doors[0])->m_szPivot;
        hung = pivot && std::any_of(pivots.begin(), pivots.end(), [&](cObjEntity* p) {
                   return p->GetTargetName() && strcmp(p->GetTargetName(), pivot) == 0;
               });
    }
    if (!hung)
        verify.Fault(path, std::string("it does not hold one rotating door of ") + kTestLevelRotatingClass
                               + " on a pivot point it names");
    ReleaseAll(doors);
    ReleaseAll(pivots);

    std::vector<tPlacedEntity> ladderEntries, humanEntries;
    std::vector<cObjEntity*> ladders = Made(level, "func_ladder", &ladderEntries);
    std::vector<cObjEntity*> humans = Made(level, "obj_human", &humanEntries);
    const tBspBrushModel* model = nullptr;
    // The pointer refers into the level's own array and needs no release; if several models share
    // the name, the last one is used.
    for (const tBspBrushModel& m : level.m_BrushModels)
        if (strcmp(m.m_szName, tools::kRoomsLadderName) == 0)
            model = &m;
    // The text names a brush model with a leading "~", which the model's own name lacks.
    bool ladder = ladders.size() == 1 && model
                  && KeyOf(ladderEntries[0], "model_name") == std::string("~") + tools::kRoomsLadderName;
    if (ladder) {
        // The human's feet stand inside the ladder's box, both in metres as the level is loaded.
        bool inside = false;
        // One matching human is enough. Only x and z are compared, so height plays no part, and a
        // position exactly on the box's edge counts as outside.
        for (size_t i = 0; i < humans.size(); ++i) {
            const tVect3& at = humans[i]->m_vPos;
            inside |= KeyOf(humanEntries[i], "script class name") == kTestLevelLadderManClass
                      && at.x > model->m_Bounds.min.x && at.x < model->m_Bounds.max.x
                      && at.z > model->m_Bounds.min.z && at.z < model->m_Bounds.max.z;
        }
        ladder = inside;
    }
    if (!ladder)
        verify.Fault(path, std::string("it does not hold a ladder of the brush model ") + tools::kRoomsLadderName
                               + " with a human of " + kTestLevelLadderManClass + " standing in it");
    ReleaseAll(ladders);
    ReleaseAll(humans);
}

} // namespace mkcontent
