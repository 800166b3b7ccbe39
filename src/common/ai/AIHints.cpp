/*
 * Passes a brain's request for a cover or food node to the search registered for that kind, with
 * the brain's owner as the seeker.
 */
#include "common/ai/AIHints.h"

#include "common/ai/AIBrain.h"

tAIHintSearch g_AIHintSearch = { nullptr, nullptr };

cObjEntity* AIFindHint(const cAIBrain* brain, int kind, float minDistSq, cObjEntity* threat)
{
    cObjEntity* seeker = brain ? brain->m_pOwner : nullptr;
    if (!seeker)
        return nullptr;
    if (kind == AI_HINT_COVER && g_AIHintSearch.FindCover)
        return g_AIHintSearch.FindCover(minDistSq, seeker, threat);
    if (kind == AI_HINT_FOOD && g_AIHintSearch.FindFood)
        return g_AIHintSearch.FindFood(minDistSq, seeker);
    return nullptr;
}
