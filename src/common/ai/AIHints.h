#pragma once
// The level's hint nodes as the brains see them: the common objects register the two
// searches here, below them, so that a brain can ask for cover or food without
// knowing the node class.

class cAIBrain;
class cObjEntity;

// The kinds a brain asks for.
constexpr int AI_HINT_COVER = 1;
constexpr int AI_HINT_FOOD = 2;

struct tAIHintSearch
{
    // The nearest cover node farther than the square root of minDistSq that the threat
    // (the seeker when null) cannot see; null when none.
    cObjEntity* (*FindCover)(float minDistSq, cObjEntity* seeker, cObjEntity* threat);
    // The nearest food node farther than the square root of minDistSq; null when none.
    cObjEntity* (*FindFood)(float minDistSq, cObjEntity* seeker);
};

// Empty until the common objects fill it.
extern tAIHintSearch g_AIHintSearch;

// The hint node of that kind for the brain's owner; null without an owner, without a
// registered search, for another kind and when no node qualifies.
cObjEntity* AIFindHint(const cAIBrain* brain, int kind, float minDistSq, cObjEntity* threat);
