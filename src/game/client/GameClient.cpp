/*
 * Handles the client's side of the game protocol. Incoming messages are dispatched by id, after
 * the id byte has been read, and either update the shared game state, trigger an answer or are
 * simply consumed. The outgoing functions fill a message from the game state or their arguments
 * and hand it to ClSend. The GAME_STATE_FISHING flag links both halves: the server's position
 * message sets or clears it, and the requests and lure answers are chosen from it.
 */
#include "game/client/GameClient.h"

#include "engine/core/debug/DebugSystem.h"
#include "game/client/ClientInput.h"
#include "game/data/GameData.h"
#include "game/data/GameDataManager.h"
#include "game/data/GameItem.h"
#include "game/data/GameState.h"
#include "game/module/InterfaceHooks.h"
#include "game/net/GameMessages.h"
#include "game/profile/ProfileManager.h"
#include "game/server/GameServer.h"

cGameClient* g_pGameClient = nullptr;

namespace {

// The fish the livewell menu shows, asked for by index.
constexpr int kShownFish = -2;

// The answers to a lure in or out of the water.
constexpr uint8_t kViewBait = 1;
constexpr uint8_t kViewAngler = 2;
constexpr uint8_t kViewBoat = 3;

// Without a stream the result holds the message's presets, such as -1 for an integer or 255 for a
// byte.
template <class M>
M Read(cStream* stream)
{
    M message;
    if (stream)
        ReadMessage(*stream, message);
    return message;
}

} // namespace

// The upload of the player's data comes with the game client's own entry, once the
// interface sets the tackle it uploads: until then the server keeps its spawn's.
void cGameClient::EnterGame()
{
    g_ClientInput.m_bClientEntered = 1;
}

// Returns 1 for an id it knows and 0 for any other, in which case nothing was read from the
// stream. Messages without a use here are still read, which moves the stream past their fields.
int cGameClient::ParseMessageFromServer(int id, cStream* stream)
{
    guard(cGameClient::ParseMessageFromServer);
    switch (id) {
    case SvMsgEchoReply: Read<tMsgEchoReply>(stream); break;
    case SV_MSG_EMPTY: break;
    case SvMsgPlayerPos:
        // The flag follows the server's word: PLAYER_DRIVING clears it and every other value sets
        // it.
        if (Read<tMsgPlayerPos>(stream).m_byValue == PLAYER_DRIVING)
            g_GameState.m_dwFlags &= ~GAME_STATE_FISHING;
        else
            g_GameState.m_dwFlags |= GAME_STATE_FISHING;
        break;
    case SvMsgCanChangePos:
        // Agreement only sends the toggle request; the fishing flag waits for the server's
        // SvMsgPlayerPos.
        if (Read<tMsgCanChangePos>(stream).m_byValue)
            ClSendTogglePlayerPos();
        break;
    case SvMsgLureInWater: ClProcessLureInWater(Read<tMsgSvLureInWater>(stream).m_byValue); break;
    case SvMsgLoseItem: Read<tMsgLoseItem>(stream); break;
    case SvMsgFishTask: Read<tMsgFishTask>(stream); break;
    // The client's reactions come with the game client: until then these are read whole and dropped.
    case SvMsgHUDMessage: Read<tMsgHUDMessage>(stream); break;
    case SvMsgFishBite: Read<tMsgFishBite>(stream); break;
    case SvMsgCatchInHand: Read<tMsgCatchInHand>(stream); break;
    case SvMsgUpdateLivewell: Read<tMsgUpdateLivewell>(stream); break;
    case SvMsgDownloadResults: Read<tMsgDownloadResults>(stream); break;
    case SvMsgTerminateTournament: Read<tMsgTerminateTournament>(stream); break;
    case SvMsgAskCutLine: break;
    case SvMsgSetTimer: Read<tMsgSetTimer>(stream); break;
    case SvMsgHUDVoice: Read<tMsgHUDVoice>(stream); break;
    case SvMsgFishAttack: Read<tMsgFishAttack>(stream); break;
    case SvMsgFishFight: Read<tMsgFishFight>(stream); break;
    case SvMsgFishJump: Read<tMsgFishJump>(stream); break;
    default: return 0;
    }
    return 1;
    unguard;
}

void cGameClient::ClProcessLureInWater(uint8_t inWater)
{
    guard(cGameClient::ClProcessLureInWater);
    tMsgClLureInWater answer;
    // Any non-zero value is answered with 1. For 0 the answer is 2 while the fishing flag is set
    // and 3 otherwise.
    if (inWater)
        answer.m_byValue = kViewBait;
    else
        answer.m_byValue = (g_GameState.m_dwFlags & GAME_STATE_FISHING) ? kViewAngler : kViewBoat;
    ClSend(answer);
    unguard;
}

void cGameClient::UploadData()
{
    guard(cGameClient::UploadData);
    tMsgUploadData data;
    data.m_byProfile = g_GameState.m_byAnglerProfile;
    // Set clips the name to 11 characters, so one of 14 loses its last 3.
    data.m_Name.Set(g_GameState.m_szPlayerName);
    data.m_nLure = g_GameState.m_nCurLure;
    data.m_nRod = g_GameState.m_nCurRod;
    data.m_nLine = g_GameState.m_nCurLine;
    ClSend(data);
    unguard;
}

// Searches the item groups in order and stops at the first one that recognises the name. A name
// that none recognises sends nothing.
void cGameClient::ClSendUseItem(const char* name)
{
    guard(cGameClient::ClSendUseItem);
    if (!name || !g_GameData.m_pItems)
        return;
    for (int i = 0; i < g_GameData.m_pItems->GetCount(); ++i) {
        const cGameItem* item = *g_GameData.m_pItems->GetAt(i);
        // A slot may hold a null item, which counts as not found; past the check below, item is
        // therefore not null.
        const int index = item ? item->ParseString(name) : -1;
        if (index == -1)
            continue;
        // The client's own selection changes before the message leaves, without waiting for a
        // reply, and UploadData later sends these same values. Other item types change no
        // selection but are still sent.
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

void cGameClient::ClSendTogglePlayerPos()
{
    tMsgTogglePlayerPos message;
    // Sends the place wanted, the opposite of the current one: PLAYER_DRIVING while fishing, else
    // PLAYER_FISHING. The local flag is not touched here.
    message.m_byValue = uint8_t((g_GameState.m_dwFlags & GAME_STATE_FISHING) ? PLAYER_DRIVING : PLAYER_FISHING);
    ClSend(message);
}

// Asks first, with the same value the toggle would carry; a non-zero SvMsgCanChangePos then leads
// to ClSendTogglePlayerPos.
void cGameClient::ClSendAskCanChangePos()
{
    tMsgAskCanChangePos message;
    message.m_byValue = uint8_t((g_GameState.m_dwFlags & GAME_STATE_FISHING) ? PLAYER_DRIVING : PLAYER_FISHING);
    ClSend(message);
}

void cGameClient::ClSendRemovePlayerItem(const char* name)
{
    tMsgRemovePlayerItem message;
    // A null name becomes an empty text, and a longer one is cut at 127 characters.
    message.m_Name.Set(name);
    ClSend(message);
}

void cGameClient::ClSendReleaseFishFromLivewell(int index)
{
    tMsgReleaseFish message;
    message.m_nValue = index;
    // The index -2 is replaced by the profile manager's current livewell fish; other indexes go
    // out as given.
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
    const int index = g_pGameDataManager->GetFishIndex(species);
    // The message carries the species as an index, so a name the data manager does not know is not
    // sent.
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
