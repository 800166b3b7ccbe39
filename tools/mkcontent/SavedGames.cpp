/*
 * Checks the files under Saves/ by running the game's own loading code on them and reporting what
 * it finds as faults on the verifier. IsSavedGame picks the paths, and ReadSavedGame reads the
 * bytes once and chooses a check by file name: a career slot, the last-save record or a server
 * save. The slot check goes through shared globals: it swaps g_pProfileManager for the length of
 * the load and then reads the selections from g_GameState, so the data scripts' items must already
 * be in g_GameData.
 */
#include "tools/mkcontent/SavedGames.h"

#include <filesystem>

#include "engine/core/io/ByteStream.h"
#include "engine/object/ObjManager.h"
#include "engine/server/SpServer.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameItem.h"
#include "game/base/data/GameState.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileManager.h"
#include "tools/mkcontent/Sources.h"

namespace mkcontent {

namespace {

constexpr const char* kSaves = "Saves/";
constexpr const char* kLastSave = "Saves/Lastsave.sav";
// As the game's slot load: no save of ours comes near it.
constexpr size_t kMaxSlotBytes = 1 << 20;

// The selections the load kept: each names an item of its kind among those the data
// scripts define now (the game keeps an index past them for a save made with more items).
void CheckSelections(cVerify& verify, const std::string& path)
{
    const struct
    {
        int32_t m_nIndex;
        int8_t m_cType;
        const char* m_pszWhat;
    } selections[] = { { g_GameState.m_nCurLure, ITEM_TYPE_BAIT, "lure" },
                       { g_GameState.m_nCurRod, ITEM_TYPE_ROD, "rod" },
                       { g_GameState.m_nCurLine, ITEM_TYPE_LINE, "line" } };
    // With no item list the count is 0, so a selection of 0 or above is a fault.
    const int count = g_GameData.m_pItems ? g_GameData.m_pItems->GetCount() : 0;
    for (const auto& s : selections) {
        // A negative index means nothing is selected, which is valid.
        if (s.m_nIndex < 0)
            continue;
        const cGameItem* covering = nullptr;
        // The index is matched through Covers, not used as a position in the list. The search
        // stops at the first item that covers it, so that item's type alone decides: a rod
        // selection covered first by a bait item is a fault.
        for (int i = 0; i < count && !covering; ++i)
            if (const cGameItem* item = *g_GameData.m_pItems->GetAt(i); item && item->Covers(s.m_nIndex))
                covering = item;
        if (!covering || covering->m_cType != s.m_cType)
            verify.Fault(path, "its " + std::string(s.m_pszWhat) + " selection " + std::to_string(s.m_nIndex)
                                   + " names no " + s.m_pszWhat + " of the " + std::to_string(count)
                                   + " items the data scripts define");
    }
}

void ReadSlot(cVerify& verify, const std::string& path, const std::string& bytes)
{
    if (bytes.empty()) {
        verify.Fault(path, "the career slot is empty");
        return;
    }
    // Exactly 1048576 bytes still pass. The limit also keeps the size within the int that the
    // stream write takes.
    if (bytes.size() > kMaxSlotBytes) {
        verify.Fault(path, "the career slot holds more than 1 MiB");
        return;
    }
    cByteStream stream;
    stream.InternalWrite(int(bytes.size()), bytes.data());
    stream.Seek(0);
    cMenuManager menus;
    // The chunks must be in the menu manager before LoadGame, which takes them from there, and are
    // freed only after it.
    menus.LoadChuncks(stream);
    cProfileManager profile;
    cProfileManager* const previous = g_pProfileManager;
    // The global points at the local manager only during the load. Without the restore below it
    // would dangle once this function returns.
    g_pProfileManager = &profile;
    const int loaded = profile.LoadGame(menus);
    g_pProfileManager = previous;
    menus.FreeChuncks();
    // When nothing loaded, the selections are left alone, since they would not come from this
    // file. The log is still gone through below.
    if (loaded == 0)
        verify.Fault(path, "no chunk of the career verifies");
    else
        CheckSelections(verify, path);
    // What the load skipped or took back into range, in its own words.
    for (const std::string& line : verify.TakeLog())
        if (line.find("profile: ") != std::string::npos)
            verify.Fault(path, "logged: " + line);
}

// A game saved with sv_save: its head as the load reads it, the map it names and the
// classes of its slots. What follows the head needs the running map.
void ReadGameSave(cVerify& verify, const std::string& path, const std::string& bytes)
{
    if (bytes.empty()) {
        verify.Fault(path, "the saved game is empty");
        return;
    }
    if (long(bytes.size()) > cSpServer::MAX_SAVE_BYTES) {
        verify.Fault(path, "a size of " + std::to_string(bytes.size()) + " bytes is not taken");
        return;
    }
    cByteStream stream;
    stream.InternalWrite(int(bytes.size()), bytes.data());
    stream.Seek(0);
    cSpServer::tSaveHead head;
    // Null means the whole head was read; otherwise the result names the damaged part, and the
    // checks that rely on the head are left out.
    if (const char* part = cSpServer::ReadSaveHead(&stream, head)) {
        verify.Fault(path, std::string("it is damaged at ") + part);
        return;
    }
    // Another version is a fault but does not end the check, so the map and classes are still
    // reported.
    if (const std::string version = cSpServer::SavedVersion(head); version != cSpServer::SAVE_VERSION)
        verify.Fault(path, "its cfVersion is " + (version.empty() ? std::string("missing") : version)
                               + ", where the server is " + cSpServer::SAVE_VERSION);
    const std::string map = head.MapName();
    // The name becomes part of a path, so separators, colons and ".." are refused to keep the
    // lookup inside the Bsp folder: "lake" passes, "../lake" does not.
    const bool plain = !map.empty() && map.find_first_of("/\\:") == std::string::npos && map.find("..") == std::string::npos;
    std::error_code ec;
    if (!plain)
        verify.Fault(path, "its map name '" + map + "' names no level");
    else if (!std::filesystem::is_regular_file(verify.Root() / kGameFolder / "Bsp" / (map + ".bsp"), ec))
        verify.Fault(path, "its map '" + map + "' is not in the tree");
    // A negative id means no class has that name. Each slot is reported on its own, so two slots
    // of one unknown class give two faults.
    for (const auto& [slot, name] : head.m_Slots)
        if (cObjManager::GetClassIdByName(name.c_str()) < 0)
            verify.Fault(path, "it holds the class '" + name + "', which this program does not have");
}

} // namespace

bool IsSavedGame(const std::string& path)
{
    // The bare folder name "Saves/" is not a saved game; at least one character must follow it.
    return path.starts_with(kSaves) && path.size() > std::string(kSaves).size();
}

void ReadSavedGame(cVerify& verify, const std::string& path)
{
    bool read = false;
    const std::string bytes = ReadBytes(verify.Root() / path, &read);
    // A failed read is told apart from an empty file, which goes on to the check for its name.
    // IsSaveName gets the name without the folder. The last-save text is copied first because
    // TakeLastSaveName takes a string it may change; it returns null when there is nothing to
    // report.
    if (!read)
        verify.Fault(path, "cannot be read");
    else if (cMenuManager::IsSaveName(path.substr(std::string(kSaves).size())))
        ReadSlot(verify, path, bytes);
    else if (path != kLastSave)
        ReadGameSave(verify, path, bytes);
    else if (std::string name = bytes; const char* why = cMenuManager::TakeLastSaveName(name))
        verify.Fault(path, why);
}

} // namespace mkcontent
