#pragma once
// A place the computer-controlled characters may go to: to take cover, or to find
// food. Spawned nodes enter a class-wide registry per kind; the two searches pick the
// nearest node of a kind, the cover search only among nodes a threat cannot see.
//
// - The registries hold plain pointers and die whole with any node: after a node is
//   destroyed both searches answer null until the next node is made.
// - A node is static after Spawn and takes no part in ray and sight tests.

#include "common/objects/ObjScriptedEntity.h"

template <typename T> class cList;

class cObjHintNode : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    static constexpr uint32_t HINT_COVER = 1;
    static constexpr uint32_t HINT_FOOD = 2;
    // What the sight test blocks on.
    static constexpr uint32_t SIGHT_MASK = 0x103AB3;
    // A node this much above or below the seeker, or more, is never chosen.
    static constexpr float MAX_HEIGHT_DIFFERENCE = 1.5f;

    cObjHintNode();
    ~cObjHintNode() override;

    int HandleKey(const char* key, const char* value) override;
    void DrawDebug() override;
    void Spawn() override;
    DECLARE_ENTITY_MARKER()

    // The kind argument names what the caller wants; each search keeps to its own registry.
    // Only nodes whose squared distance from the seeker is greater than minDistSq qualify;
    // of nodes at one distance the one spawned last wins.
    static cObjHintNode* FindClosestAndHide(int kind, float minDistSq, cObjEntity* seeker, cObjEntity* threat);
    static cObjHintNode* FindClosest(int kind, float minDistSq, cObjEntity* seeker);

    // Whether the viewer's eyes see the node's point: the level's test, replaceable for tests.
    using tSightTest = bool (*)(cObjEntity* viewer, const tVect3& eye, cObjEntity* node, const tVect3& point);
    static bool LevelSight(cObjEntity* viewer, const tVect3& eye, cObjEntity* node, const tVect3& point);
    static tSightTest s_pfnSight;

    uint32_t m_nFlags = 0;
    char* m_szParams = nullptr;   // owned
    float m_fWait = 0.0f;

    static cList<cObjHintNode*>* s_pCoverNodes;
    static cList<cObjHintNode*>* s_pFoodNodes;
};

cObjEntity* CreatecObjHintNode();
