/*
 * Turns server messages into reactions on the client and packs the client's own requests into
 * messages for the server. ParseMessageFromServer decodes a body by its id and hands plain values
 * to the ClProcess methods, which pass them on to the HUD, the cameras, the menus or the profile.
 * The senders read g_GameState, the item list and the profile, fill a message and give it to
 * ClSend. The fishing flag in g_GameState ties both halves together: the server's position message
 * sets or clears it, while the lure answer and the position requests read it. UploadData tells the
 * server the chosen items and then has ReAsignItems select the same ones locally.
 */
#include <cstdio>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/BaitItem.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameItem.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/base/data/Inventory.h"
#include "game/base/data/LineItem.h"
#include "game/base/data/RodItem.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/base/module/MapName.h"
#include "game/base/module/ModHelpers.h"
#include "game/base/net/GameMessages.h"
#include "game/module/camera/BaitCamera.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/camera/FishingCamera.h"
#include "game/module/client/GameClient.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileManager.h"
#include "game/module/server/GameServer.h"
#include "game/module/world/ScrGameWorld.h"

// Number of the track the next fight plays. ClProcessFishFight moves it on at each fight start, so
// "action1" and "action2" take turns.
int32_t g_nFightMusic = 1;

namespace {

// The fish the livewell menu shows, asked for by index.
constexpr int kShownFish = -2;

// The answers to a lure in or out of the water.
constexpr uint8_t kViewBait = 1;
constexpr uint8_t kViewAngler = 2;
constexpr uint8_t kViewBoat = 3;

constexpr const char* kCutLineScript = "scripts/cut_line.lua";
constexpr uint8_t kDifficultyEasy = 0;

// A variant clamped into an item's count of them; 0 for an item without any.
int8_t Clamped(int value, int count)
{
    // With a count of 5, a value of 7 gives 4 and a value of -1 gives 0. The count is tested
    // first, as count - 1 would be -1 for an item without variants.
    if (count <= 0 || value < 0)
        return 0;
    return int8_t(value < count ? value : count - 1);
}

// The game item that holds the absolute index, or null.
cGameItem* ItemAt(int32_t index)
{
    // The upper bound protects the cast below: 65536 would wrap to 0 and find an item nobody asked
    // for.
    if (index < 0 || index > 0xFFFF || !g_pGameDataManager)
        return nullptr;
    return g_pGameDataManager->GetGameItem(uint16_t(index));
}

} // namespace

// Returns 1 for an id it knows and 0 for any other. A message without a reaction here, such as
// SvMsgLoseItem or SvMsgFishTask, still has its body read so that the stream moves past it.
int cGameClient::ParseMessageFromServer(int id, cStream* stream)
{
    guard(cGameClient::ParseMessageFromServer);
    switch (id) {
    case SvMsgEchoReply: ReadMessage<tMsgEchoReply>(stream); break;
    case SV_MSG_EMPTY: break;
    case SvMsgHUDMessage: {
        const tMsgHUDMessage m = ReadMessage<tMsgHUDMessage>(stream);
        ClProcessHUDMessage(m.m_Text.Get(), m.m_nPosition, m.m_fTime, m.m_nIcon, m.m_nFlags);
        break;
    }
    // Only PLAYER_DRIVING clears the fishing flag; any other value sets it. This is where the flag
    // follows the server, since the position senders below leave it alone.
    case SvMsgPlayerPos:
        if (ReadMessage<tMsgPlayerPos>(stream).m_byValue == PLAYER_DRIVING)
            g_GameState.m_dwFlags &= ~GAME_STATE_FISHING;
        else
            g_GameState.m_dwFlags |= GAME_STATE_FISHING;
        break;
    // A nonzero answer is followed at once by the real toggle request. The second step of the
    // change is therefore taken here, without another key press.
    case SvMsgCanChangePos:
        if (ReadMessage<tMsgCanChangePos>(stream).m_byValue)
            ClSendTogglePlayerPos();
        break;
    case SvMsgLureInWater: ClProcessLureInWater(ReadMessage<tMsgSvLureInWater>(stream).m_byValue); break;
    case SvMsgFishBite: ClProcessFishBite(ReadMessage<tMsgFishBite>(stream).m_nValue); break;
    case SvMsgCatchInHand: ClProcessCatchFish(ReadMessage<tMsgCatchInHand>(stream).m_nValue); break;
    case SvMsgUpdateLivewell: ClProcessUpdateLivewell(stream); break;
    case SvMsgDownloadResults: ClProcessUploadResults(stream); break;
    case SvMsgTerminateTournament: {
        const tMsgTerminateTournament m = ReadMessage<tMsgTerminateTournament>(stream);
        ClProcessTerminateTournament(m.m_nTournament, m.m_nPlace, m.m_fScore, m.m_nLineBreaks, m.m_fMaxScore,
                                     m.m_fMinScore);
        break;
    }
    case SvMsgAskCutLine: ClProcessCutLine(); break;
    case SvMsgSetTimer: {
        const tMsgSetTimer m = ReadMessage<tMsgSetTimer>(stream);
        ClProcessTimer(m.m_fTimeLeft, m.m_fDisplayTime, m.m_nFinal);
        break;
    }
    case SvMsgLoseItem: ReadMessage<tMsgLoseItem>(stream); break;
    case SvMsgHUDVoice: {
        const tMsgHUDVoice m = ReadMessage<tMsgHUDVoice>(stream);
        ClProcessHUDVoice(m.m_Text.Get(), m.m_Voice.Get(), m.m_nPosition, m.m_fTime, m.m_nIcon, m.m_nFlags);
        break;
    }
    case SvMsgFishAttack: ClProcessFishAttack(ReadMessage<tMsgFishAttack>(stream).m_nFish); break;
    case SvMsgFishFight: ClProcessFishFight(ReadMessage<tMsgFishFight>(stream).m_byValue); break;
    case SvMsgFishJump: ClProcessFishJump(ReadMessage<tMsgFishJump>(stream).m_byValue); break;
    case SvMsgFishTask: ReadMessage<tMsgFishTask>(stream); break;
    default: return 0;
    }
    return 1;
    unguard;
}

// ---- reactions ----

void cGameClient::ClProcessLureInWater(uint8_t inWater)
{
    guard(cGameClient::ClProcessLureInWater);
    tMsgClLureInWater answer;
    // A lure in the water answers 1, the bait view. Out of the water the fishing flag decides: 2
    // for the angler while fishing, 3 for the boat while driving.
    if (inWater)
        answer.m_byValue = kViewBait;
    else
        answer.m_byValue = (g_GameState.m_dwFlags & GAME_STATE_FISHING) ? kViewAngler : kViewBoat;
    ClSend(answer);
    unguard;
}

void cGameClient::ClProcessHUDMessage(const char* text, int position, float seconds, int icon, int flags)
{
    CallPushHudText(text, -1, position, seconds, icon, flags);
}

void cGameClient::ClProcessFishBite(int32_t bite)
{
    CameraReact2FishBite(bite);
}

void cGameClient::ClProcessCatchFish(int32_t on)
{
    CameraReact2CatchFish(on);
}

// The profile reads the block itself; without a profile it is still read whole.
void cGameClient::ClProcessUpdateLivewell(cStream* stream)
{
    guard(cGameClient::ClProcessUpdateLivewell);
    if (g_pProfileManager && stream)
        g_pProfileManager->UpdateLivewell(*stream);
    else
        ReadMessage<tMsgUpdateLivewell>(stream);
    unguard;
}

void cGameClient::ClProcessUploadResults(cStream* stream)
{
    guard(cGameClient::ClProcessUploadResults);
    if (g_pProfileManager && stream)
        g_pProfileManager->UploadResults(*stream);
    else
        ReadMessage<tMsgDownloadResults>(stream);
    unguard;
}

// Without a profile manager the result is dropped. The message has already been read by then, so
// the stream is not affected.
void cGameClient::ClProcessTerminateTournament(int32_t tournament, int32_t place, float score, int32_t lineBreaks,
                                               float maxScore, float minScore)
{
    if (g_pProfileManager)
        g_pProfileManager->TerminateTournament(uint32_t(tournament), place, score, uint32_t(lineBreaks), maxScore,
                                                  minScore);
}

// The script is only queued here. ShouldToggleGameMenu sees the queue filled and OpenGameMenu
// later takes the script out and installs it.
void cGameClient::ClProcessCutLine()
{
    if (g_pMenuManager)
        g_pMenuManager->SetScript2Load(kCutLineScript);
}

void cGameClient::ClProcessTimer(float timeLeft, float displayTime, int32_t final)
{
    Printf(CH_MOD_GAME, "clock: %.0f s left, shown %.0f s%s\n", double(timeLeft), double(displayTime),
           final ? ", counting down" : "");
    CallHudOnTimeEvent(timeLeft, displayTime, final);
}

void cGameClient::ClProcessHUDVoice(const char* text, const char* voice, int position, float seconds, int icon,
                                    int flags)
{
    CallPushHudMessage(text, voice, -1, position, seconds, icon, flags);
}

// The lure pulses on each attack, whichever camera is active. The fish's position matters to the
// bait camera alone, so the rest is skipped for other camera types.
void cGameClient::ClProcessFishAttack(int32_t fish)
{
    guard(cGameClient::ClProcessFishAttack);
    CallPulsateLure();
    if (!g_pCameraManager || g_pCameraManager->m_nCameraType != cCameraManager::CAMERA_BAIT)
        return;
    // A negative fish index, or an engine table without EngSvGet, gives a null entity; the camera
    // then keeps the position it had.
    cObjEntity* entity = fish >= 0 && g_EngineTable.EngSvGet ? g_EngineTable.EngSvGet(fish) : nullptr;
    cBaitCamera* camera = g_pCameraManager->GetBaitCamera();
    if (entity && camera)
        camera->UpdateFishPos(entity);
    unguard;
}

// A nonzero value starts the fight music and zero hands the music back through ResetMusic. The end
// of a fight leaves g_nFightMusic alone, so the next fight gets the other track.
void cGameClient::ClProcessFishFight(uint8_t fighting)
{
    guard(cGameClient::ClProcessFishFight);
    if (!fighting) {
        if (g_pMenuManager)
            g_pMenuManager->ResetMusic();
        return;
    }
    char track[16];
    snprintf(track, sizeof track, "%s%d", "action", int(g_nFightMusic));
    if (g_pMenuManager)
        g_pMenuManager->SetMusicTrack(track, 1);
    // 1 becomes 2 and anything else becomes 1, so a stray value finds its way back into the pair.
    g_nFightMusic = g_nFightMusic == 1 ? 2 : 1;
    unguard;
}

// The two cameras are treated differently. The fishing camera gets its flag only at the start of a
// jump and only while it is active; the bait camera's field follows both start and end, active or
// not.
void cGameClient::ClProcessFishJump(uint8_t jumping)
{
    guard(cGameClient::ClProcessFishJump);
    if (!g_pCameraManager)
        return;
    if (jumping && g_pCameraManager->m_nCameraType == cCameraManager::CAMERA_FISHING)
        if (cFishingCamera* fishing = g_pCameraManager->GetFishingCamera())
            fishing->m_dwFlags |= cBaseCamera::FLAG_FISH_JUMP;
    if (cBaitCamera* bait = g_pCameraManager->GetBaitCamera())
        bait->m_bFishJumping = jumping;
    unguard;
}

// ---- entering the game ----

void cGameClient::UploadData()
{
    guard(cGameClient::UploadData);
    InventoryReset();
    // Arcade is switched off for each difficulty but the one numbered 0, and only while a profile
    // manager exists; otherwise the setting stays as it was.
    if (g_GameSettings.m_byDifficulty != kDifficultyEasy && g_pProfileManager)
        g_GameSettings.m_byArcade = 0;
    tMsgUploadData data;
    data.m_byProfile = uint8_t(g_GameState.m_cAnglerProfile);
    data.m_Name.Set(g_GameState.m_szPlayerName);
    data.m_nLure = g_GameState.m_nCurLure;
    data.m_nRod = g_GameState.m_nCurRod;
    data.m_nLine = g_GameState.m_nCurLine;
    ClSend(data);
    // ReAsignItems reads the same three g_GameState indices the message carried, so the local
    // selection agrees with what the server was told.
    ReAsignItems();
    unguard;
}

// Splits each absolute index in g_GameState into an item and a variant within it: the variant is
// the distance from the item's first index. An index that finds no item, or an item of the wrong
// type, leaves that selection untouched while the others still go through.
void cGameClient::ReAsignItems()
{
    guard(cGameClient::ReAsignItems);
    if (!g_pGameDataManager)
        return;
    cGameDataManager& data = *g_pGameDataManager;
    if (cGameItem* item = ItemAt(g_GameState.m_nCurLure); item && item->m_cType == ITEM_TYPE_BAIT) {
        cBaitItem* lure = static_cast<cBaitItem*>(item);
        data.SetCurrentBait(lure->GetFirstIndex());
        const int variant = g_GameState.m_nCurLure - lure->GetFirstIndex();
        // Variants run dimension by dimension; a lure without aspects has only variant 0.
        const int aspects = lure->m_wAspects;
        // With a first index of 100, a current lure of 107 and 3 aspects, the variant is 7, so the
        // aspect is 7 % 3 = 1 and the dimension 7 / 3 = 2. The test for zero aspects also keeps
        // the division away from zero.
        const int aspect = aspects ? variant % aspects : 0;
        const int dim = aspects ? variant / aspects : 0;
        // The manager's bytes take the split as computed, while the lure's own fields are clamped
        // to the counts it has.
        data.m_byCurLureAspect = uint8_t(aspect);
        data.m_byCurLureDim = uint8_t(dim);
        lure->m_cCurAspect = Clamped(aspect, lure->m_wAspects);
        lure->m_cCurDim = Clamped(dim, lure->m_wDims);
    }
    if (cGameItem* item = ItemAt(g_GameState.m_nCurRod); item && item->m_cType == ITEM_TYPE_ROD) {
        cRodItem* rod = static_cast<cRodItem*>(item);
        data.SetCurrentRod(rod->GetFirstIndex());
        // A first index of 40 and a current rod of 42 give model 2. The line below works the same
        // way with its types.
        const int model = g_GameState.m_nCurRod - rod->GetFirstIndex();
        data.m_byCurRodModel = uint8_t(model);
        rod->m_cCurModel = Clamped(model, rod->GetModelCount());
    }
    if (cGameItem* item = ItemAt(g_GameState.m_nCurLine); item && item->m_cType == ITEM_TYPE_LINE) {
        cLineItem* line = static_cast<cLineItem*>(item);
        data.SetCurrentLine(line->GetFirstIndex());
        const int type = g_GameState.m_nCurLine - line->GetFirstIndex();
        data.m_byCurLineType = uint8_t(type);
        line->m_cCurType = Clamped(type, line->m_byTypes);
    }
    unguard;
}

// Offers a key press to the tutorial and returns 1 when it was used. A demo sets its current level
// again; a waiting tutorial runs "FindNextLevel" in the world script.
int cGameClient::KeyPressed(int keyFiveHeld)
{
    guard(cGameClient::KeyPressed);
    cScrGameWorld* world = g_pGameServer ? dynamic_cast<cScrGameWorld*>(g_pGameServer->m_pWorldScript) : nullptr;
    // The order matters: a null server leaves world null, so the first test ends the condition
    // before g_pGameServer is dereferenced. The cast also gives null for a world script of another
    // type.
    if (!world || g_pGameServer->m_nWorldScript == -1 || !OnTutorialMap() ||
        keyFiveHeld)
        return 0;
    if (world->m_nTutorialType == cScrGameWorld::TUT_TYPE_DEMO) {
        world->SetTutorialLevel(world->m_nTutorialLevel, 1);
        return 1;
    }
    if (world->m_nTutorialType == cScrGameWorld::TUT_TYPE_WAIT) {
        ScrExecute(g_pGameServer->m_nWorldScript, "FindNextLevel");
        return 1;
    }
    return 0;
    unguard;
}

// ---- senders ----

void cGameClient::ClSendUseItem(const char* name)
{
    guard(cGameClient::ClSendUseItem);
    if (!name || !g_GameData.m_pItems)
        return;
    // Each item is asked to parse the name, and the first answer other than -1 is the absolute
    // index. Null entries count as no match. A rod, bait or line also becomes the current one in
    // g_GameState, and the index is sent for items of other types too. A name no item knows sends
    // nothing.
    for (int i = 0; i < g_GameData.m_pItems->GetCount(); ++i) {
        const cGameItem* item = *g_GameData.m_pItems->GetAt(i);
        const int index = item ? item->ParseString(name) : -1;
        if (index == -1)
            continue;
        if (item->m_cType == ITEM_TYPE_ROD)
            g_GameState.m_nCurRod = index;
        else if (item->m_cType == ITEM_TYPE_BAIT)
            g_GameState.m_nCurLure = index;
        else if (item->m_cType == ITEM_TYPE_LINE)
            g_GameState.m_nCurLine = index;
        tMsgUseItem message;
        message.m_nValue = index;
        ClSend(message);
        return;
    }
    unguard;
}

// The value is the position wanted, not the present one: a fishing player asks for driving and the
// other way round.
void cGameClient::ClSendTogglePlayerPos()
{
    tMsgTogglePlayerPos message;
    message.m_byValue = uint8_t((g_GameState.m_dwFlags & GAME_STATE_FISHING) ? PLAYER_DRIVING : PLAYER_FISHING);
    ClSend(message);
}

// Asks for permission with the same value the toggle would send. A positive answer returns as
// SvMsgCanChangePos, which triggers ClSendTogglePlayerPos.
void cGameClient::ClSendAskCanChangePos()
{
    tMsgAskCanChangePos message;
    message.m_byValue = uint8_t((g_GameState.m_dwFlags & GAME_STATE_FISHING) ? PLAYER_DRIVING : PLAYER_FISHING);
    ClSend(message);
}

void cGameClient::ClSendRemovePlayerItem(const char* name)
{
    tMsgRemovePlayerItem message;
    message.m_Name.Set(name);
    ClSend(message);
}

void cGameClient::ClSendReleaseFishFromLivewell(int index)
{
    tMsgReleaseFish message;
    message.m_nValue = index;
    // The special index -2 is replaced by the fish the profile manager has current; other indices
    // go out as given.
    if (index == kShownFish && g_pProfileManager)
        message.m_nValue = g_pProfileManager->m_nCurrentLivewellFish;
    ClSend(message);
}

void cGameClient::ClSendTestEnd()
{
    ClSend(tMsgTestEnd{});
}

void cGameClient::ClSendToggleCamera()
{
    ClSend(tMsgToggleCamera{});
}

void cGameClient::ClSendAddInLivewell(const char* species, float length, uint8_t ask)
{
    guard(cGameClient::ClSendAddInLivewell);
    if (!species || !*species || !g_pGameDataManager)
        return;
    // The message carries the species as an index, so a name the game data does not know ends here
    // and nothing is sent.
    const int index = g_pGameDataManager->GetFishIndex(species);
    if (index == -1)
        return;
    tMsgAddInLivewell message;
    message.m_byAsk = ask;
    message.m_nSpecies = index;
    message.m_fLength = length;
    ClSend(message);
    unguard;
}

void cGameClient::ClSendTestTimeout()
{
    ClSend(tMsgTestTimeout{});
}

void cGameClient::ClSendCutLine()
{
    CallPushHudText("", -1, 3, 0.0f, 5, 1);
    ClSend(tMsgCutLine{});
}

void cGameClient::ClSendTestTour()
{
    ClSend(tMsgTestTour{});
}

void cGameClient::ClSendGuideOn(int32_t on)
{
    tMsgGuideOn message;
    message.m_nValue = on;
    ClSend(message);
}
