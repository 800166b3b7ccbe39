/*
 * Holds the menu state as plain data: a stack of page names, the main script, fonts, fade, music,
 * dialog and save slot. Calls aimed at the top page are logged as text in m_Sent, while commands
 * are routed by prefix to a script object, the local log or the console. Saving takes the profile
 * manager's bytes through a byte stream into a slot file, and loading runs the same path
 * backwards. Each save operation leaves its result in m_nSaveStatus, which SetSaveMessage can then
 * turn into the shared menu text.
 */
#include "game/core/MenuManager.h"

#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/io/IoPath.h"
#include "engine/core/io/PakStream.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/vm/FncHandle.h"
#include "game/core/MenuAsyncReader.h"
#include "game/core/ModChannels.h"
#include "game/core/StrFuncs.h"
#include "game/profile/ProfileManager.h"
#include "platform/system/FileSystem.h"

cMenuManager* g_pMenuManager = nullptr;

void cMenuManager::Init()
{
    m_pBatch = std::make_unique<cMenuBatch>();
}

void cMenuManager::SystemRestartInit()
{
    // The new runner replaces the one from Init, which is freed here, so a pointer taken earlier
    // from GetBatch must not be kept across a restart.
    m_pBatch = std::make_unique<cMenuBatch>();
}

void cMenuManager::Release()
{
    // The fonts stay untouched because the table only borrows them.
    m_pBatch.reset();
    FreeChuncks();
}

void cMenuManager::RegisterFont(cFontMod* font)
{
    // Nulls are never stored, so a font's index is its place in the order of registration and a
    // null from GetFont means the index is out of range.
    if (font)
        m_Fonts.push_back(font);
}

cFontMod* cMenuManager::GetFont(int index) const
{
    return index >= 0 && size_t(index) < m_Fonts.size() ? m_Fonts[size_t(index)] : nullptr;
}

void cMenuManager::OpenMainMenu(const char* script)
{
    m_MainScript = script ? script : "";
    // Pages of an earlier menu are dropped, and the script itself is not pushed as a page, so the
    // stack is empty until PushMenu is called.
    m_Pages.clear();
}

void cMenuManager::CloseMainMenu()
{
    m_MainScript.clear();
    m_Pages.clear();
}

void cMenuManager::OpenGameMenu()
{
    m_bGameMenu = true;
}

void cMenuManager::CloseGameMenu()
{
    m_bGameMenu = false;
    m_Pages.clear();
}

void cMenuManager::PushMenu(const char* page)
{
    if (page && *page)
        m_Pages.push_back(page);
}

cMenuAsyncReader* cMenuManager::GetAsyncReader() const
{
    return g_pMenuAsyncReader;
}

void cMenuManager::BackMenu()
{
    if (!m_Pages.empty())
        m_Pages.pop_back();
}

void cMenuManager::CancelMenu()
{
    // The page stays on the stack; only the message is recorded, and nothing is recorded when no
    // page is open.
    if (!m_Pages.empty())
        m_Sent.push_back("cancel");
}

void cMenuManager::UpdateMenuPage()
{
    if (!m_Pages.empty())
        m_Sent.push_back("update");
}

void cMenuManager::CloseMenu(const char* page)
{
    if (!page)
        return;
    // The match is case-sensitive and searches from the bottom of the stack, so with a name pushed
    // twice the lower entry goes. The page may lie anywhere, not just on top.
    const auto found = std::find(m_Pages.begin(), m_Pages.end(), page);
    if (found != m_Pages.end())
        m_Pages.erase(found);
}

void cMenuManager::ExecMessageQueue(const int* messages, int count, void (*completion)())
{
    // A null list queues nothing but the completion below still runs, after the messages are in
    // place.
    for (int i = 0; messages && i < count; ++i)
        m_Queued.push_back(messages[i]);
    if (completion)
        completion();
}

void cMenuManager::SendIntToMessage(const char* name, int value1, int value2)
{
    // With the name "lure" and the values 2 and 5 the entry reads "int lure 2 5"; a null name
    // leaves that place empty.
    if (!m_Pages.empty())
        m_Sent.push_back("int " + std::string(name ? name : "") + " " + std::to_string(value1) + " " +
                         std::to_string(value2));
}

void cMenuManager::SendMessageText(const char* name, int value, const char* text)
{
    if (!m_Pages.empty())
        m_Sent.push_back("text " + std::string(name ? name : "") + " " + std::to_string(value) + " " +
                         std::string(text ? text : ""));
}

// The line names a method of the menu script object, run at once.
void cMenuManager::MenuScrExec(const char* command)
{
    guard(cMenuManager::MenuScrExec);
    // The line is logged before the checks, so it appears in the sent messages even when no
    // object, class manager or method is there to run it.
    m_Sent.push_back("scr " + std::string(command ? command : ""));
    cClassManager* scripts = cClassManager::GetManager();
    if (!command || !*command || m_nScriptObject < 0 || !scripts)
        return;
    cFncHandle* method = scripts->GetFunctionHandle(m_nScriptObject, command);
    if (!method) {
        Printf(CH_MOD_MENU, "Menu script has no method '%s'\n", command);
        return;
    }
    scripts->ExecuteByClass(method, m_nScriptObject);
    // The handle from the lookup is given back once the call is over, so it must not be used after
    // this point.
    method->Destroy();
    unguard;
}

void cMenuManager::MenuLocalExec(const char* command)
{
    m_Sent.push_back("local " + std::string(command ? command : ""));
}

namespace {

// Codes with the same text share a row; a code of no row has the empty text.
struct tSaveMessage
{
    uint16_t m_wCode;
    const char* m_pszText;
};

// Searched from the top, so the order of the rows is free, but the 0xFFFF row has to stay last: it
// ends the search and its null text is never handed out.
constexpr tSaveMessage kSaveMessages[] = {
    { 312, "Save error!" }, { 301, "Save error!" }, { 302, "Save error!" }, { 306, "Saving..." },
    { 308, "Save failed!" }, { 309, "Save failed!" }, { 311, "Autosaving data..." }, { 313, "Save successful!" },
    { 315, "Autosave failed!" }, { 316, "Autosave failed!" }, { 317, "Autosave failed!" },
    { 318, "Autosave failed!" }, { 401, "No Tolvar save data." }, { 402, "Load failed!" },
    { 405, "Load failed!" }, { 406, "Load failed!" }, { 407, "Loading data..." }, { 408, "Load successful!" },
    { 409, "Are you sure you want to load this game?" }, { 410, "Load failed! Data may be corrupt." },
    { 803, "Formatting..." }, { 805, "Are you sure you want to format the memory card?" },
    { 807, "Format failed!" }, { 902, "Delete this save file?" }, { 904, "Deleting data..." },
    { 905, "Delete successful!" }, { 906, "Delete failed!" }, { 1002, "Overwrite save file?" },
    { 1003, "Overwriting data..." }, { 1004, "Overwrite successful!" }, { 2001, "Insufficient space." },
    { 2002, "Insufficient space." }, { 0xFFFF, nullptr },
};

// The rest of the command after a prefix of any case, or null.
const char* AfterPrefix(const char* command, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    // "SCR OnOpen" with the prefix "scr " gives "OnOpen". The prefix includes the space, so a bare
    // "scr" does not match and goes on to the console.
    return strncasecmp(command, prefix, length) == 0 ? command + length : nullptr;
}

// The save body goes out through a buffer of this size.
constexpr int kSaveStreamSize = 8192;
constexpr float kFadeSeconds = 2.0f;

// Called after saving, deleting and formatting whether or not they succeeded, since a failed
// operation may also have changed the file.
void MarkSavedProfilesStale()
{
    if (g_pProfileManager)
        g_pProfileManager->m_bRebuildSavedProfiles = true;
}

} // namespace

void cMenuManager::Route(const char* command, bool update, bool atOnce)
{
    if (!command || !*command)
        return;
    // Without a console the line is dropped silently. The choice between queued and immediate
    // affects console lines alone; script and local lines are handled at once either way.
    auto console = [atOnce](const char* line) {
        if (!g_pConsole)
            return;
        if (atOnce)
            g_pConsole->RealExec(line);
        else
            g_pConsole->Exec(line, 0);
    };
    if (const char* method = AfterPrefix(command, "scr "))
        MenuScrExec(method);
    else if (const char* local = AfterPrefix(command, "local "))
        MenuLocalExec(local);
    else
        console(command);
    // Sent after the command and by the same console route, so the refresh follows the command's
    // own console line in order.
    if (update)
        console("updatemenu");
}

void cMenuManager::MenuExec(const char* command, bool update)
{
    guard(cMenuManager::MenuExec);
    Route(command, update, false);
    unguard;
}

void cMenuManager::MenuRealExec(const char* command, bool update)
{
    guard(cMenuManager::MenuRealExec);
    Route(command, update, true);
    unguard;
}

std::string cMenuManager::GetSlotPath(int slot) const
{
    // With the default directory, slot 3 gives "../Saves/QX_3".
    return m_SaveDirectory + "/QX_" + std::to_string(slot);
}

// The slots go through the program's file layer: any case, either separator.
int cMenuManager::SavePC(int slot, cByteStream& stream)
{
    // A directory that cannot be made shows as the open failing.
    IoToolMakeDirectory(m_SaveDirectory.c_str());
    FILE* file = PakFopen(GetSlotPath(slot).c_str(), "wb");
    if (!file)
        return SAVE_CODE_SAVE_FAILED;
    const size_t size = size_t(stream.GetSize());
    const size_t written = size ? PakFwrite(stream.GetBuffer(), 1, size, file) : 0;
    const bool closed = PakFclose(file) == 0;
    // Buffered bytes may reach the disk only at the close, so a full write count is not enough and
    // a failed close also counts as a failed save. An empty stream skips the write and compares 0
    // with 0.
    return written == size && closed ? SAVE_CODE_SAVED : SAVE_CODE_SAVE_FAILED;
}

int cMenuManager::LoadPC(int slot, cByteStream& stream)
{
    FILE* file = PakFopen(GetSlotPath(slot).c_str(), "rb");
    if (!file)
        return SAVE_CODE_LOAD_FAILED;
    std::vector<uint8_t> bytes;
    uint8_t block[4096];
    size_t read;
    // The loop ends on 0 both at the end of the file and on a read error.
    while ((read = PakFread(block, 1, sizeof(block), file)) > 0)
        bytes.insert(bytes.end(), block, block + read);
    // The error flag has to be read while the file is still open; it tells a broken read from a
    // normal end.
    const bool failed = std::ferror(file) != 0;
    PakFclose(file);
    if (failed)
        return SAVE_CODE_LOAD_FAILED;
    if (bytes.empty())
        return SAVE_CODE_LOAD_EMPTY;
    stream.InternalWrite(int(bytes.size()), bytes.data());
    // Writing leaves the position behind the data, so the stream is rewound for the profile to
    // read from the first byte.
    stream.Seek(0);
    return SAVE_CODE_LOADED;
}

int cMenuManager::DeletePC(int slot)
{
    return FsRemove(GetSlotPath(slot).c_str()) ? SAVE_CODE_DELETED : SAVE_CODE_DELETE_FAILED;
}

bool cMenuManager::SaveGame()
{
    guard(cMenuManager::SaveGame);
    // The in-progress code stands only while the work runs; SavePC's result, 313 or 309, replaces
    // it.
    m_nSaveStatus = SAVE_CODE_SAVING;
    cByteStream stream(kSaveStreamSize, kSaveStreamSize);
    if (g_pProfileManager)
        g_pProfileManager->DumpGame(stream);
    m_nSaveStatus = SavePC(m_nSaveSlot, stream);
    MarkSavedProfilesStale();
    return m_nSaveStatus == SAVE_CODE_SAVED;
    unguard;
}

bool cMenuManager::LoadGame()
{
    guard(cMenuManager::LoadGame);
    m_nSaveStatus = SAVE_CODE_LOADING;
    cByteStream stream(kSaveStreamSize);
    m_nSaveStatus = LoadPC(m_nSaveSlot, stream);
    if (m_nSaveStatus != SAVE_CODE_LOADED)
        return false;
    // The file was read but its contents were refused, so 408 is changed to 410, the code whose
    // text speaks of corrupt data. Without a profile manager the read alone counts as success.
    if (g_pProfileManager && !g_pProfileManager->LoadGame(stream)) {
        m_nSaveStatus = SAVE_CODE_LOAD_EMPTY;
        return false;
    }
    return true;
    unguard;
}

bool cMenuManager::DeleteGame()
{
    guard(cMenuManager::DeleteGame);
    m_nSaveStatus = SAVE_CODE_DELETING;
    m_nSaveStatus = DeletePC(m_nSaveSlot);
    MarkSavedProfilesStale();
    return m_nSaveStatus == SAVE_CODE_DELETED;
    unguard;
}

bool cMenuManager::FormatCard()
{
    // Formatting ends in 807 on each call; the first code is overwritten at once.
    m_nSaveStatus = SAVE_CODE_FORMATTING;
    m_nSaveStatus = SAVE_CODE_FORMAT_FAILED;
    MarkSavedProfilesStale();
    return false;
}

void cMenuManager::SetSaveMessage(int code)
{
    guard(cMenuManager::SetSaveMessage);
    if (code != -1)
        m_nSaveStatus = code;
    // The overwrite wording is chosen on a copy, so the stored status keeps the plain code. With
    // overwrite set, 313 stays in m_nSaveStatus while the text becomes that of 1004, "Overwrite
    // successful!".
    int shown = m_nSaveStatus;
    if (m_byOverwrite) {
        if (shown == SAVE_CODE_SAVING)
            shown = 1003;
        else if (shown == 308 || shown == SAVE_CODE_SAVE_FAILED)
            shown = 1005;
        else if (shown == SAVE_CODE_SAVED)
            shown = 1004;
    }
    Copy2StaticString(m_szMenuText, GetSaveMessageText(shown), kMenuTextSize);
    unguard;
}

const char* cMenuManager::GetSaveMessageText(int code)
{
    for (const tSaveMessage& row : kSaveMessages) {
        if (row.m_wCode == 0xFFFF)
            break;
        if (row.m_wCode == code)
            return row.m_pszText;
    }
    return "";
}

void cMenuManager::FadeIn(const char* picture)
{
    m_bFadeIn = true;
    // Restarts the full two seconds even if another fade is still running.
    m_fFadeTime = kFadeSeconds;
    m_FadePicture = picture ? picture : "";
}

void cMenuManager::FadeOut(const char* picture)
{
    m_bFadeIn = false;
    m_fFadeTime = kFadeSeconds;
    m_FadePicture = picture ? picture : "";
}

void cMenuManager::Update(float frameTime)
{
    if (m_fFadeTime > 0.0f)
        m_fFadeTime = std::max(0.0f, m_fFadeTime - frameTime);
}

float cMenuManager::GetFadeOpacity() const
{
    if (m_fFadeTime <= 0.0f)
        return 0.0f;
    // Above one second left the value is held at 1, so a fade in stays at full opacity and a fade
    // out at 0 for the first half. With 0.25 seconds left they give 0.25 and 0.75.
    const float last = std::min(m_fFadeTime, 1.0f);
    return m_bFadeIn ? last : 1.0f - last;
}

void cMenuManager::ClearMusic()
{
    // Goes through the virtual StopMusic so that a derived manager's own stop also runs.
    // ResetMusic, in contrast, leaves the playing flag alone.
    StopMusic();
    m_MusicTrack.clear();
    m_nMusicLoop = 0;
}

void cMenuManager::SetDialog(const char* name)
{
    if (!name || !*name) {
        ClearDialogs();
        return;
    }
    // Setting the current dialog again returns before the clear, so a repeated call does not
    // restart it.
    if (strcasecmp(name, m_Dialog.c_str()) == 0)
        return;
    ClearDialogs();
    m_Dialog = name;
}
