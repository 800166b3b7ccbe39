/*
 * Keeps named groups of spoken guide lines and a list of fish names for the running game, and
 * passes pause and resume on to each angler. A group is opened first and then filled: added lines
 * go to the group begun last, so the order of calls decides where a line lands. Playback looks a
 * group up by name, picks one of its lines at random and sends that line's id as the voice beside
 * the caller's text. The groups and names are heap copies held by the server until the matching
 * clear method runs.
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/module/server/GameServer.h"
#include "game/play/angler/ObjPlayer.h"

namespace {

constexpr int kLineStep = 16;

// True when the text fits the buffer with its NUL; a refusal names the line and what was too long.
bool Fits(const char* text, int capacity, const char* what, const char* id)
{
    // One byte is kept for the NUL, so a capacity of 32 accepts 31 characters and refuses 32. A
    // null text counts as fitting, which lets lines go without an extra word.
    if (!text || strlen(text) < size_t(capacity))
        return true;
    Printf(CH_MOD_GAME, "guide line '%s' refused: its %s '%s' is longer than %d characters\n", id ? id : "", what,
           text, capacity - 1);
    return false;
}

} // namespace

// Opens a new group without looking for one of the same name. With two equal names GetGuideMessage
// finds the earlier group, while AddMessageExtra fills the later one.
void cGameServer::BeginMessage(const char* name)
{
    guard(cGameServer::BeginMessage);
    tGuideMessage message = { nullptr, new cList<tGuideLine>(kLineStep, kLineStep) };
    CopyString(&message.m_pszName, name);
    m_Messages.Add(message);
    unguard;
}

void cGameServer::AddMessage(const char* id, const char* text)
{
    guard(cGameServer::AddMessage);
    AddMessageExtra(id, text, nullptr);
    unguard;
}

// Appends to the last group. The id and extra word go into fixed arrays and are refused when too
// long rather than cut, since a shortened id would name a different voice; the text is copied to
// the heap and has no limit here.
void cGameServer::AddMessageExtra(const char* id, const char* text, const char* extra)
{
    guard(cGameServer::AddMessageExtra);
    if (m_Messages.GetCount() == 0) {
        Printf(CH_MOD_GAME, "guide line '%s' refused: no message was begun\n", id ? id : "");
        return;
    }
    if (!Fits(id, tGuideLine::ID_SIZE, "id", id) || !Fits(extra, tGuideLine::EXTRA_SIZE, "extra word", id))
        return;
    tGuideLine line = {};
    Copy2StaticString(line.m_szId, id, tGuideLine::ID_SIZE);
    Copy2StaticString(line.m_szExtra, extra, tGuideLine::EXTRA_SIZE);
    CopyString(&line.m_pszText, text);
    m_Messages.GetAt(m_Messages.GetCount() - 1)->m_pLines->Add(line);
    unguard;
}

// Adds one textless line per number, both ends included, padded to two digits: prefix "tip" with 9
// to 11 gives tip09, tip10 and tip11. The 64-bit counter lets last be the largest int without the
// increment overflowing.
void cGameServer::AutoAddMessage(const char* prefix, int first, int last)
{
    guard(cGameServer::AutoAddMessage);
    // Ids only grow with the number: the first that does not fit ends the run.
    for (int64_t n = first; n <= last; ++n) {
        char id[32];
        const int length = snprintf(id, sizeof id, "%s%02lld", prefix ? prefix : "", static_cast<long long>(n));
        // snprintf returns the full length even when it had to cut the output, so this test also
        // catches ids longer than the local buffer.
        if (length < 0 || length >= tGuideLine::ID_SIZE) {
            Printf(CH_MOD_GAME, "guide lines '%s%02lld' on refused: an id holds at most %d characters\n",
                   prefix ? prefix : "", static_cast<long long>(n), tGuideLine::ID_SIZE - 1);
            // Below zero the ids get shorter as the number rises (-10, then -9), so a later one
            // may still fit and the run goes on.
            if (n >= 0)
                return;
            continue;
        }
        AddMessage(id, nullptr);
    }
    unguard;
}

// A null name and an empty one match each other, and case matters. The list still belongs to the
// server and dies in ClearMessages, so callers must not delete it or keep it past that.
cList<tGuideLine>* cGameServer::GetGuideMessage(const char* name) const
{
    const char* wanted = name ? name : "";
    for (int i = 0; i < m_Messages.GetCount(); ++i) {
        const tGuideMessage* message = m_Messages.GetAt(i);
        if (strcmp(message->m_pszName ? message->m_pszName : "", wanted) == 0)
            return message->m_pLines;
    }
    return nullptr;
}

// Releases from the inside out: the line texts must go before the list that holds their pointers,
// and the lists before the groups are reset.
void cGameServer::ClearMessages()
{
    guard(cGameServer::ClearMessages);
    for (int i = 0; i < m_Messages.GetCount(); ++i) {
        tGuideMessage* message = m_Messages.GetAt(i);
        CopyString(&message->m_pszName, nullptr);
        if (message->m_pLines)
            for (int j = 0; j < message->m_pLines->GetCount(); ++j)
                CopyString(&message->m_pLines->GetAt(j)->m_pszText, nullptr);
        delete message->m_pLines;
        message->m_pLines = nullptr;
    }
    m_Messages.Reset();
    unguard;
}

void cGameServer::AddGameFish(const char* name)
{
    guard(cGameServer::AddGameFish);
    char* copy = nullptr;
    CopyString(&copy, name);
    if (copy)
        m_GameFishes.Add(copy);
    unguard;
}

// Ignores case, unlike the lookup of guide groups. A null name is never in the game.
int32_t cGameServer::IsFishInGame(const char* name) const
{
    if (!name)
        return 0;
    for (int i = 0; i < m_GameFishes.GetCount(); ++i)
        if (const char* fish = *m_GameFishes.GetAt(i); fish && strcasecmp(fish, name) == 0)
            return 1;
    return 0;
}

void cGameServer::ClearGameFishes()
{
    guard(cGameServer::ClearGameFishes);
    for (int i = 0; i < m_GameFishes.GetCount(); ++i)
        CopyString(m_GameFishes.GetAt(i), nullptr);
    m_GameFishes.Reset();
    unguard;
}

void cGameServer::PauseGame()
{
    guard(cGameServer::PauseGame);
    for (int i = 0; i < m_Clients.GetCount(); ++i) {
        const tClientStruct* record = m_Clients.GetAt(i);
        if (cObjPlayer* angler = AnglerAt(record->m_nPlayerEnt, record->m_nClientId))
            angler->PauseGame();
    }
    unguard;
}

void cGameServer::ResumeGame()
{
    guard(cGameServer::ResumeGame);
    for (int i = 0; i < m_Clients.GetCount(); ++i) {
        const tClientStruct* record = m_Clients.GetAt(i);
        if (cObjPlayer* angler = AnglerAt(record->m_nPlayerEnt, record->m_nClientId))
            angler->ResumeGame();
    }
    unguard;
}

// Needs at least one line, because the count is the divisor. In next mode it steps on from last
// and wraps: with 3 lines, last 2 gives 3 % 3 = 0. Adding the count before the second remainder
// keeps a negative index in range: last -5 gives -4, whose remainder -1 becomes 2.
int ChooseGuideLine(const cList<tGuideLine>& lines, bool next, int last)
{
    const int count = lines.GetCount();
    const int index = next ? last + 1 : std::rand();
    return ((index % count) + count) % count;
}

// Returns false, with nothing sent, when there is no server, no group of that name or no line in
// it. The empty check must come before ChooseGuideLine, which divides by the count.
bool PlayMessage2(const char* text, const char* name, int32_t time)
{
    guard(PlayMessage2);
    const cList<tGuideLine>* lines = g_pGameServer ? g_pGameServer->GetGuideMessage(name) : nullptr;
    if (!lines || lines->GetCount() == 0)
        return false;
    const tGuideLine& line = *lines->GetAt(ChooseGuideLine(*lines, false, 0));
    g_pGameServer->SvSendHUDVoice(0, text, line.m_szId, 0, float(time), 5, 512);
    return true;
    unguard;
}
