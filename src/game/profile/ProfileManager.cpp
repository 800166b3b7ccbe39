#include "game/profile/ProfileManager.h"

#include "engine/core/debug/DebugSystem.h"
#include "game/net/GameMessages.h"

cProfileManager* g_pProfileManager = nullptr;

namespace {

void Keep(cList<tCaptureRecord>& livewell, const tLivewellBlock& block)
{
    livewell.Reset();
    for (const tCaptureRecord& record : block.m_Fish)
        livewell.Add(record);
}

} // namespace

void cProfileManager::UpdateLivewell(cStream* stream)
{
    guard(cProfileManager::UpdateLivewell);
    tMsgUpdateLivewell message;
    if (stream)
        ReadMessage(*stream, message);
    Keep(m_Livewell, message.m_Livewell);
    m_fLivewellWeight = message.m_Livewell.m_fWeight;
    unguard;
}

void cProfileManager::UploadResults(cStream* stream)
{
    guard(cProfileManager::UploadResults);
    tMsgDownloadResults message;
    if (stream)
        ReadMessage(*stream, message);
    m_nResultsTournament = message.m_nTournament;
    m_nResultsLineBreaks = message.m_nLineBreaks;
    Keep(m_Livewell, message.m_Livewell);
    m_fLivewellWeight = message.m_Livewell.m_fWeight;
    unguard;
}

void cProfileManager::TerminateTournament(int32_t tournament, int32_t place, float score, int32_t lineBreaks,
                                          float maxScore, float minScore)
{
    if (place == -1)
        return;
    m_LastResult = { tournament, place, score, lineBreaks, maxScore, minScore };
    ++m_nTournamentsEnded;
}
