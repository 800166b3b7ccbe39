/*
 * Reads the messages clients send and builds the ones the server sends back. The parser matches
 * the id, reads the typed payload from the stream and hands the values to a handler, which checks
 * them, acts on the angler or the view and may answer. Script events go through one runner that
 * notes the client before the handler executes. The senders fill a message struct and pass it to a
 * common send call; some also change the client's view or the shared game flags on the way.
 */
#include "game/module/server/GameServer.h"

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameItem.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/camera/FishingCamera.h"
#include "game/play/angler/ObjGuide.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/tackle/ObjFishingRod.h"

namespace {

// The angler's fishing states in which the view may move to the bait.
constexpr uint8_t kLureInWater = 2;
constexpr uint8_t kLureScripted = 3;

// The answers of the client to a lure in or out of the water.
constexpr uint8_t kViewBait = 1;
// SvProcessLureInWater treats this answer and the next alike: the angler's place on the server,
// not the number sent, decides between angler and boat.
constexpr uint8_t kViewAngler = 2;
constexpr uint8_t kViewBoat = 3;

// A message of one value, a byte or a word.
template <class M, class V>
M ValueMessage(V value)
{
    M message;
    // The field is chosen at compile time by which member the message type has, so the same helper
    // serves both kinds and a type with neither does not compile.
    if constexpr (requires { message.m_byValue; })
        message.m_byValue = value;
    else
        message.m_nValue = value;
    return message;
}

// A HUD text as the plain and the voiced message carry it.
template <class M>
M HudMessage(const char* text, int position, float time, int icon, int flags)
{
    // Works for both HUD message types because they share these field names; SvSendHUDVoice adds
    // the voice afterwards.
    M message;
    message.m_Text.Set(text);
    message.m_nPosition = position;
    message.m_fTime = time;
    message.m_nIcon = icon;
    message.m_nFlags = flags;
    return message;
}

// A null entity leaves the view as it was, so callers may pass on a failed lookup without a check
// of their own.
void SetView(int client, const cObjEntity* entity)
{
    if (entity && g_EngineTable.EngSvSetClientViewEntity)
        g_EngineTable.EngSvSetClientViewEntity(client, entity->GetSlot());
}

// Copies the livewell by value, so the message does not refer to the live list. A missing record
// yields a block with no fish.
tLivewellBlock LivewellOf(const tClientStruct* record)
{
    tLivewellBlock block;
    if (!record)
        return block;
    block.m_fWeight = record->m_fLivewellWeight;
    if (const cList<tCaptureRecord>* livewell = record->m_pLivewell)
        for (int i = 0; i < livewell->GetCount(); ++i)
            block.m_Fish.push_back(*livewell->GetAt(i));
    // Taken from the copied fish, so the count sent always agrees with the list.
    block.m_nCount = int32_t(block.m_Fish.size());
    return block;
}

} // namespace

// Returns 1 for a known id and 0 for an unknown one, whose payload is left unread. A known id
// returns 1 even if its handler rejects the values. Each case must read exactly its own message
// type, or what follows in the stream is read from the wrong place.
int cGameServer::ParseMessageFromClient(int client, int id, cStream* stream)
{
    guard(cGameServer::ParseMessageFromClient);
    switch (id) {
    case ClMsgEcho: {
        tMsgEchoReply reply;
        reply.m_nValue = ReadMessage<tMsgEcho>(stream).m_nValue;
        SvSend(client, reply);
        break;
    }
    case ClMsgUploadData: DownloadData(client, stream); break;
    case ClMsgUseItem: SvProcessUseItem(client, ReadMessage<tMsgUseItem>(stream).m_nValue); break;
    case ClMsgTogglePlayerPos: ChangePlayerPos(client, ReadMessage<tMsgTogglePlayerPos>(stream).m_byValue, 0); break;
    case ClMsgAskCanChangePos: SvProcessCanChangePos(client, ReadMessage<tMsgAskCanChangePos>(stream).m_byValue); break;
    case ClMsgRemovePlayerItem: {
        // Read before the angler is looked up, so the payload leaves the stream even when there is
        // no angler.
        const tMsgRemovePlayerItem message = ReadMessage<tMsgRemovePlayerItem>(stream);
        if (cObjPlayer* angler = static_cast<cObjPlayer*>(GetRealPlayer(client)))
            angler->RemoveItem(message.m_Name.Get());
        break;
    }
    case ClMsgLureInWater: SvProcessLureInWater(client, ReadMessage<tMsgClLureInWater>(stream).m_byValue); break;
    case ClMsgReleaseFishFromLivewell:
        SvProcessRemoveLivewellFish(client, ReadMessage<tMsgReleaseFish>(stream).m_nValue);
        break;
    case ClMsgAddInLivewell: {
        const tMsgAddInLivewell message = ReadMessage<tMsgAddInLivewell>(stream);
        SvProcessAddFish(client, message.m_byAsk, message.m_nSpecies, message.m_fLength);
        break;
    }
    case ClMsgTestEnd: RunEvent(m_pOnTestEnd, client); break;
    case ClMsgToggleCamera: SvProcessToggleCamera(client); break;
    case ClMsgTestTimeout: SvProcessTimeout(client); break;
    case ClMsgCutLine:
        if (cObjPlayer* angler = static_cast<cObjPlayer*>(GetRealPlayer(client)))
            angler->m_byCutLine = 1;
        break;
    case ClMsgTestTour:
        // The end event runs before the quit command is issued, so the script handles the end of
        // the tournament first.
        RunEvent(m_pEndTournament, client);
        if (g_pConsole)
            g_pConsole->Exec("QuitGame", 0);
        break;
    case ClMsgGuideOn: {
        const int32_t on = ReadMessage<tMsgGuideOn>(stream).m_nValue;
        cObjPlayer* angler = static_cast<cObjPlayer*>(GetClientEnt(client, CLIENT_ANGLER));
        cObjGuide* guide = static_cast<cObjGuide*>(GetClientEnt(client, CLIENT_GUIDE));
        // Both must exist, so the angler and the guide are not left in different states.
        if (angler && guide) {
            angler->GuideOn(on);
            guide->GuideOn(on);
        }
        break;
    }
    default: return 0;
    }
    return 1;
    unguard;
}

// Runs a handler without arguments and ignores its result; CallEvent is the form that takes
// arguments and returns a value. The event client is set even if there is nothing to run.
void cGameServer::RunEvent(cFncHandle* handle, int client)
{
    guard(cGameServer::RunEvent);
    m_nEventClient = client;
    if (handle && g_pClassManager && m_nWorldScript != -1)
        g_pClassManager->ExecuteByClass(handle, m_nWorldScript);
    unguard;
}

void cGameServer::SvProcessUseItem(int client, int32_t absIndex)
{
    guard(cGameServer::SvProcessUseItem);
    // The range is checked before the cast to 16 bits: 65536 would otherwise become 0 and select
    // another item.
    if (absIndex < 0 || absIndex > 0xFFFF || !g_pGameDataManager)
        return;
    const cGameItem* item = g_pGameDataManager->GetGameItem(uint16_t(absIndex));
    cObjPlayer* angler = static_cast<cObjPlayer*>(GetRealPlayer(client));
    if (!item || !angler)
        return;
    // Only rods, baits and lines can be used this way; other item types are ignored without an
    // answer.
    switch (item->m_cType) {
    case ITEM_TYPE_ROD: angler->UseRod(absIndex, 1); break;
    case ITEM_TYPE_BAIT: angler->UseBait(absIndex, 1); break;
    case ITEM_TYPE_LINE: angler->UseLine(absIndex, 1); break;
    default: break;
    }
    unguard;
}

// Only answers whether the move is possible; the move itself comes with the separate message that
// calls ChangePlayerPos.
void cGameServer::SvProcessCanChangePos(int client, uint8_t place)
{
    guard(cGameServer::SvProcessCanChangePos);
    tMsgCanChangePos answer;
    answer.m_byValue = uint8_t(CanChangePlayerPos(client, place) ? 1 : 0);
    SvSend(client, answer);
    unguard;
}

// Carries out the view the client chose. A choice outside the three known values changes no view,
// but the rod's follow flag is cleared all the same.
void cGameServer::SvProcessLureInWater(int client, uint8_t choice)
{
    guard(cGameServer::SvProcessLureInWater);
    cObjPlayer* angler = static_cast<cObjPlayer*>(GetRealPlayer(client));
    if (!angler)
        return;
    // Cleared first for every choice and set again only once the view is really on the bait, so
    // the flag cannot outlast a change of view.
    if (angler->m_pRod)
        angler->m_pRod->m_byViewFollowsBait = 0;
    if (choice == kViewBait) {
        cObjEntity* bait = angler->GetPlayerBait();
        // With no bait there is nothing to look at, so the client is told that the lure is out of
        // the water and the view stays put.
        if (!bait) {
            SvSendLureInWater(client, 0);
            return;
        }
        SetView(client, bait);
        if (angler->m_pRod)
            angler->m_pRod->m_byViewFollowsBait = 1;
    } else if (choice == kViewAngler || choice == kViewBoat) {
        // Driving and sitting both count as aboard, and then the view belongs to the boat rather
        // than to the angler.
        const bool aboard = angler->m_byPlace == cObjPlayer::PLACE_DRIVING || angler->m_byPlace == cObjPlayer::PLACE_SITTING;
        SetView(client, aboard ? GetClientEnt(client, CLIENT_BOAT) : angler);
    }
    unguard;
}

// Switches between bait and angler, and only while the lure is in one of the two states named at
// the top. From the bait camera the view returns to the angler; from another camera it goes to the
// bait, unless a catch is being shown.
void cGameServer::SvProcessToggleCamera(int client)
{
    guard(cGameServer::SvProcessToggleCamera);
    cObjPlayer* angler = static_cast<cObjPlayer*>(GetRealPlayer(client));
    if (!angler || (angler->m_byFishingState != kLureInWater && angler->m_byFishingState != kLureScripted))
        return;
    const int type = g_pCameraManager ? g_pCameraManager->m_nCameraType : cCameraManager::CAMERA_NONE;
    if (type == cCameraManager::CAMERA_BAIT) {
        SetView(client, angler);
        return;
    }
    // The manager can be used here without a null check: without one the type is CAMERA_NONE, and
    // the first comparison ends the expression.
    const bool catching = type == cCameraManager::CAMERA_FISHING &&
                          g_pCameraManager->GetFishingCamera() &&
                          (g_pCameraManager->GetFishingCamera()->m_dwFlags & cBaseCamera::FLAG_CATCH);
    if (!catching)
        SetView(client, angler->GetPlayerBait());
    unguard;
}

// Raises the same event as the end of the tournament clock, but for this client alone and without
// touching the clock.
void cGameServer::SvProcessTimeout(int client)
{
    guard(cGameServer::SvProcessTimeout);
    RunEvent(m_pOnTimeout, client);
    unguard;
}

// ---- senders ----

void cGameServer::SvSendHUDMessage(int client, const char* text, int position, float time, int icon, int flags)
{
    guard(cGameServer::SvSendHUDMessage);
    SvSend(client, HudMessage<tMsgHUDMessage>(text, position, time, icon, flags));
    unguard;
}

// Besides sending the place, this keeps the shared fishing flag in step: driving clears it and
// every other place sets it. A place sent by another route would leave the flag stale.
void cGameServer::SvSendPlayerPos(int client, uint8_t place)
{
    guard(cGameServer::SvSendPlayerPos);
    if (place == PLAYER_DRIVING)
        g_GameState.m_dwFlags &= ~GAME_STATE_FISHING;
    else
        g_GameState.m_dwFlags |= GAME_STATE_FISHING;
    tMsgPlayerPos message;
    message.m_byValue = place;
    SvSend(client, message);
    unguard;
}

void cGameServer::SvSendLureInWater(int client, uint8_t inWater)
{
    SvSend(client, ValueMessage<tMsgSvLureInWater>(inWater));
}

void cGameServer::SvSendFishBite(int client, int32_t bite)
{
    SvSend(client, ValueMessage<tMsgFishBite>(bite));
}

void cGameServer::SvSendCatchInHand(int client, int32_t on)
{
    guard(cGameServer::SvSendCatchInHand);
    // The view goes back to the angler before the message is sent; if there is no angler, it stays
    // unchanged.
    SetView(client, GetRealPlayer(client));
    if (g_pCameraManager)
        g_pCameraManager->m_bNoHudFade = 1;
    tMsgCatchInHand message;
    message.m_nValue = on;
    SvSend(client, message);
    unguard;
}

// Sends the whole livewell rather than the change, so one message is enough to correct a client
// that has fallen behind. An unknown client number still produces a message, with an empty block.
void cGameServer::SvSendUpdateLivewell(int client)
{
    guard(cGameServer::SvSendUpdateLivewell);
    tMsgUpdateLivewell message;
    message.m_Livewell = LivewellOf(GetClientStruct(client));
    SvSend(client, message);
    unguard;
}

// Unlike the livewell update, nothing is sent for a client without a record, since the line breaks
// are read from it.
void cGameServer::SvSendDownloadResults(int client)
{
    guard(cGameServer::SvSendDownloadResults);
    const tClientStruct* record = GetClientStruct(client);
    if (!record)
        return;
    tMsgDownloadResults message;
    message.m_nTournament = g_GameSettings.m_nActiveTour;
    message.m_nLineBreaks = record->m_nLineBreaks;
    message.m_Livewell = LivewellOf(record);
    SvSend(client, message);
    unguard;
}

// Place and score come from the caller; the score limits come from the server and the line breaks
// from the client's record. No record means no message.
void cGameServer::TerminateTournament(int client, int place, float score)
{
    guard(cGameServer::TerminateTournament);
    const tClientStruct* record = GetClientStruct(client);
    if (!record)
        return;
    tMsgTerminateTournament message;
    message.m_nTournament = g_GameSettings.m_nActiveTour;
    message.m_nPlace = place;
    message.m_fScore = score;
    message.m_nLineBreaks = record->m_nLineBreaks;
    message.m_fMaxScore = m_fMaxScore;
    message.m_fMinScore = m_fMinScore;
    SvSend(client, message);
    unguard;
}

void cGameServer::SvSendAskCutLine(int client)
{
    SvSend(client, tMsgAskCutLine{});
}

void cGameServer::SvSendSetTimer(int client, float timeLeft, float displayTime, int final)
{
    tMsgSetTimer message;
    message.m_fTimeLeft = timeLeft;
    message.m_fDisplayTime = displayTime;
    message.m_nFinal = final;
    SvSend(client, message);
}

void cGameServer::SvSendLoseItem(int client, int32_t item)
{
    SvSend(client, ValueMessage<tMsgLoseItem>(item));
}

// Builds the same message as the plain HUD text and then adds the voice name. PlayMessage2 passes
// a guide line's id here.
void cGameServer::SvSendHUDVoice(int client, const char* text, const char* voice, int position, float time, int icon,
                                 int flags)
{
    guard(cGameServer::SvSendHUDVoice);
    tMsgHUDVoice message = HudMessage<tMsgHUDVoice>(text, position, time, icon, flags);
    message.m_Voice.Set(voice);
    SvSend(client, message);
    unguard;
}

// Sends the position as it is now together with the fish's slot; later movement is not covered by
// this message.
void cGameServer::SvSendFishAttack(int client, cObjEntity* fish)
{
    guard(cGameServer::SvSendFishAttack);
    if (!fish)
        return;
    tMsgFishAttack message;
    message.m_afPos[0] = fish->m_vPos.x;
    message.m_afPos[1] = fish->m_vPos.y;
    message.m_afPos[2] = fish->m_vPos.z;
    message.m_nFish = fish->GetSlot();
    SvSend(client, message);
    unguard;
}

void cGameServer::SvSendFishFight(int client, uint8_t fighting)
{
    SvSend(client, ValueMessage<tMsgFishFight>(fighting));
}

void cGameServer::SvSendFishJump(int client, uint8_t jumping)
{
    SvSend(client, ValueMessage<tMsgFishJump>(jumping));
}

void cGameServer::SvSendFishTask(int client, int32_t task)
{
    SvSend(client, ValueMessage<tMsgFishTask>(task));
}

// Returns false when the named group is missing or empty, so the caller can tell that nothing was
// said.
bool cGameServer::SvSendGuideLine(const char* text, const char* name, int32_t time)
{
    return PlayMessage2(text, name, time);
}
