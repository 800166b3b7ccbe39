// The saved game of the running map: one stream, written and read from its
// start without header or version, and the console commands that keep it in
// a file of the save directory. The map itself is not in it: the restored
// "cfMapName" names it, and it is loaded again from the level files.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/IoPath.h"
#include "engine/core/io/PakStream.h"
#include "engine/core/io/StreamIO.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/core/system/Random.h"
#include "engine/object/ObjEntity.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/server/GameManagerSp.h"
#include "engine/server/ServerHost.h"
#include "engine/server/SpServer.h"
#include "engine/terrain/LightEngine.h"
#include "engine/world/bsp/BspTree.h"
#include "platform/system/FileSystem.h"

// GetSavePath puts this in front of every name it accepts, and ConSaveGame creates the directory
// before it writes.
const char* const cSpServer::SAVE_DIRECTORY = "../Saves";

namespace {

// Each variable record opens with VAR_RECORD and the list closes with VARS_END; ReadSaveHead takes
// any other byte there as damage. One variable "a 1" is stored as 00, the four bytes of its text
// and terminator, then FF.
constexpr uint8_t VAR_RECORD = 0;
constexpr uint8_t VARS_END = 0xFF;
// Shares the two bytes of an index, so no list may use index 65535: it would be read as the end.
constexpr uint16_t LIST_END = 0xFFFF;
// Buffers of the texts read back, terminator included: config strings and class names.
constexpr int TEXT_BYTES = 1296;
constexpr int CLASS_NAME_BYTES = TEXT_BYTES;
constexpr int VAR_TEXT_BYTES = 2047;

bool WriteU8(cStream* stream, uint8_t value)
{
    return StreamWrite(stream, &value, 1);
}

// Low byte first whatever the machine's own order: 0x0102 is stored as 02 01.
bool WriteU16(cStream* stream, uint16_t value)
{
    const uint8_t bytes[2] = { uint8_t(value), uint8_t(value >> 8) };
    return StreamWrite(stream, bytes, 2);
}

// The bit pattern is stored, not a converted number, so the value comes back exactly: 1.5 goes out
// as 0x3FC00000.
bool WriteFloat(cStream* stream, float value)
{
    int32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return StreamWriteI32(stream, bits);
}

// The text with its terminator.
bool WriteText(cStream* stream, const char* text)
{
    return StreamWrite(stream, text, int(strlen(text)) + 1);
}

bool ReadU8(cStream* stream, uint8_t& value)
{
    return StreamRead(stream, &value, 1);
}

bool ReadU16(cStream* stream, uint16_t& value)
{
    uint8_t bytes[2];
    if (!StreamRead(stream, bytes, 2))
        return false;
    // Both bytes widen to int before the shift, so the high one is not lost: 02 01 gives 0x0102.
    value = uint16_t(bytes[0] | bytes[1] << 8);
    return true;
}

bool ReadFloat(cStream* stream, float& value)
{
    int32_t bits;
    if (!StreamReadI32(stream, bits))
        return false;
    memcpy(&value, &bits, sizeof(value));
    return true;
}

// A text up to its terminator, which it always has afterwards. False when the
// stream ends first or the text does not fit: what follows it would be misread.
bool ReadText(cStream* stream, char* buffer, int size)
{
    // With a size of 4, "abc" and its terminator just fit. Of "abcd" four bytes are consumed, the
    // last is overwritten by the terminator, and the result is false with "abc" in the buffer.
    for (int i = 0; i < size; ++i) {
        uint8_t c;
        if (!ReadU8(stream, c)) {
            buffer[i] = 0;
            return false;
        }
        buffer[i] = char(c);
        if (!c)
            return true;
    }
    buffer[size - 1] = 0;
    return false;
}

// Index and text pairs up to LIST_END; false when cut short or an index reaches the limit.
bool ReadIndexedTexts(cStream* stream, int limit, std::vector<std::pair<uint16_t, std::string>>& list)
{
    for (;;) {
        uint16_t index;
        if (!ReadU16(stream, index))
            return false;
        // Tested before the limit, which would otherwise refuse the end mark as an index out of
        // range.
        if (index == LIST_END)
            return true;
        char text[TEXT_BYTES];
        if (index >= limit || !ReadText(stream, text, sizeof(text)))
            return false;
        // Pairs keep the stream's order and duplicates are not merged. Those read before a failure
        // stay in the list, so the caller must drop it when the result is false.
        list.emplace_back(index, text);
    }
}

// Written beside the file and renamed over it, so that a failed write leaves the old save.
bool WriteSaveFile(const std::string& path, const uint8_t* bytes, int size)
{
    const std::string temporary = path + ".tmp";
    FILE* file = PakFopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    // A short write and a failing close both count as failure, since buffered bytes may reach the
    // disk only at the close.
    bool written = PakFwrite(bytes, 1, size_t(size), file) == size_t(size);
    if (PakFclose(file) != 0)
        written = false;
    // The rename is tried only after a complete write; when either fails, the temporary file is
    // removed and the file at the path is left alone.
    if (!written || !FsRename(temporary.c_str(), path.c_str())) {
        FsRemove(temporary.c_str());
        return false;
    }
    return true;
}

// Lets a unique_ptr own a block from SafeMalloc, which has to go back through SafeFree and not
// through delete.
struct tFreeBlock
{
    void operator()(uint8_t* block) const { cDebugSystem::SafeFree(block); }
};

} // namespace

// The name is checked before it is joined to the directory, and a refused one leaves the path
// untouched. Backslashes become slashes, so an accepted "a\b" gives "../Saves/a/b".
bool cSpServer::GetSavePath(const char* name, std::string& path)
{
    if (!IoToolIsSafeOutputName(name))
        return false;
    path = std::string(SAVE_DIRECTORY) + "/" + name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return true;
}

// Only variables flagged as notify or latched are kept, each as its name, a blank and its printed
// value. Without a console the list is just its end mark, so the reader still finds a complete
// list.
int cSpServer::SaveConsoleVars(cStream* stream)
{
    guard(cSpServer::SaveConsoleVars);
    if (g_pConsole) {
        g_pConsole->BeginVarQuery();
        while (cConsoleVar* var = g_pConsole->GetNextVar()) {
            if (!(var->GetFlags() & (SLOT_NOTIFY | SLOT_LATCHED)))
                continue;
            char value[kConsoleTextMax] = {};
            var->Print(value, sizeof(value));
            const std::string text = std::string(var->GetName()) + " " + value;
            if (!WriteU8(stream, VAR_RECORD) || !WriteText(stream, text.c_str()))
                return 0;
        }
    }
    return WriteU8(stream, VARS_END) ? 1 : 0;
    unguard;
}

// Splits each record into name and value and scans the value into the live variable. A bad record
// is logged and skipped, and the load goes on. LoadGame runs this before it starts the map, whose
// name is one of these variables.
void cSpServer::ApplySavedVars(const std::vector<std::string>& vars)
{
    guard(cSpServer::ApplySavedVars);
    if (!g_pConsole)
        return;
    for (const std::string& record : vars) {
        // The first blank ends the name, so a value may hold blanks itself: "cfMapName 'a b'"
        // splits into cfMapName and 'a b'.
        const size_t blank = record.find(' ');
        if (blank == std::string::npos) {
            Printf(CH_SERVER, "saved game: its variable record '%s' is refused: it holds no value\n", record.c_str());
            continue;
        }
        const std::string name = record.substr(0, blank);
        cConsoleSlot* slot = g_pConsole->FindSlot(name.c_str());
        // The same flags that SaveConsoleVars selects by: a damaged or edited save cannot set
        // another variable or reach a slot that is not a variable.
        if (!slot || slot->GetSlotType() != SLOT_VARIABLE || !(slot->GetFlags() & (SLOT_NOTIFY | SLOT_LATCHED))) {
            Printf(CH_SERVER, "saved game: its variable record '%s' is refused: it names no variable a save holds\n",
                   record.c_str());
            continue;
        }
        // Passed over without a message: the client count stays what this server has, whatever the
        // save says.
        if (name == "cfNumClients")
            continue;
        const char* value = record.c_str() + blank + 1;
        // A save holds what the variable printed: a value that does not read back the same,
        // or that holds control bytes, was damaged, and the variable keeps its own.
        char before[kConsoleTextMax] = {};
        // Taken before the scan, as it is both the text for the messages and the value to put back
        // when the new one is refused.
        slot->Print(before, sizeof(before));
        bool control = false;
        for (const char* c = value; *c; ++c)
            control = control || static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F;
        if (control) {
            Printf(CH_SERVER, "saved game: its %s value is refused: it holds control bytes; it keeps %s\n",
                   name.c_str(), before);
            continue;
        }
        slot->Scan(value);
        // A latched variable prints its old value until the latch: it cannot be read back here.
        if (slot->GetFlags() & SLOT_LATCHED)
            continue;
        char after[kConsoleTextMax] = {};
        slot->Print(after, sizeof(after));
        if (strcmp(after, value) != 0) {
            Printf(CH_SERVER, "saved game: its %s %s is refused: it does not read back the same; it keeps %s\n",
                   name.c_str(), value, before);
            // The scan has already changed the variable, so the refusal has to be undone by
            // scanning the old text.
            slot->Scan(before);
        }
    }
    unguard;
}

// The blank in the key keeps a longer name that begins the same way from matching. The first match
// counts, and a save without the record gives an empty text, which LoadGame reports as missing.
std::string cSpServer::SavedVersion(const tSaveHead& head)
{
    static const std::string kKey = "cfVersion ";
    for (const std::string& record : head.m_Vars)
        if (record.starts_with(kKey))
            return record.substr(kKey.size());
    return {};
}

// Takes the name from the records alone, without touching the console variable, so it can be asked
// of a head that has not been applied.
std::string cSpServer::tSaveHead::MapName() const
{
    static const std::string kKey = "cfMapName ";
    for (const std::string& record : m_Vars)
        if (record.starts_with(kKey)) {
            std::string value = record.substr(kKey.size());
            // Only a pair of quotes is taken off: 'town' in quotes becomes town, while a lone
            // quote has size 1 and stays as it is.
            if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
                value = value.substr(1, value.size() - 2);
            return value;
        }
    return {};
}

// Reads the parts in the order SaveGame writes them and returns null, or the name of the part that
// failed for LoadGame's message. It fills only the head and changes nothing in the server, so a
// failure here has nothing to undo but the head itself.
const char* cSpServer::ReadSaveHead(cStream* stream, tSaveHead& head)
{
    guard(cSpServer::ReadSaveHead);
    head = tSaveHead{};
    if (!StreamReadI32(stream, head.m_nSeed))
        return "its start";

    for (;;) {
        uint8_t record;
        if (!ReadU8(stream, record))
            return "the console variables";
        if (record == VARS_END)
            break;
        if (record != VAR_RECORD)
            return "the console variables";
        char text[VAR_TEXT_BYTES];
        if (!ReadText(stream, text, sizeof(text)))
            return "the console variables";
        head.m_Vars.emplace_back(text);
    }

    if (!ReadIndexedTexts(stream, CONFIG_STRINGS, head.m_ConfigStrings))
        return "the config strings";

    // The count is held against the bytes left before the list is sized, so a damaged one cannot
    // ask for a huge block. The product needs 64 bits: 0x40000000 indices times 4 would wrap to 0
    // in 32 bits and pass.
    int32_t open = 0;
    if (!StreamReadI32(stream, open) || open < 0 || int64_t(open) * 4 > StreamBytesLeft(stream))
        return "the open brushes";
    head.m_OpenBrushes.resize(size_t(open));
    for (int32_t& index : head.m_OpenBrushes)
        if (!StreamReadI32(stream, index))
            return "the open brushes";

    int32_t size = 0;
    if (!StreamReadI32(stream, size) || size < 0 || int64_t(size) > StreamBytesLeft(stream))
        return "the light states";
    head.m_LightStates.resize(size_t(size));
    // A length of 0 is valid, written when there is no light engine, and needs no read.
    if (size && !StreamRead(stream, head.m_LightStates.data(), size))
        return "the light states";

    // Ends the head. The blocks after it can be read only by the objects they belong to, so they
    // wait until the map and the entities exist.
    if (!ReadIndexedTexts(stream, MAX_ENTITIES, head.m_Slots))
        return "the entity slots";
    return nullptr;
    unguard;
}

// Writes a count of 1 and one record of fixed size, which LoadClients reads back.
int cSpServer::SaveClients(cStream* stream)
{
    guard(cSpServer::SaveClients);
    uint8_t record[tSavedClient::BYTES];
    MakeSavedClient().Encode(record);
    return StreamWriteI32(stream, 1) && StreamWrite(stream, record, sizeof(record)) ? 1 : 0;
    unguard;
}

// A saved game holds the one local client or none.
int cSpServer::LoadClients(cStream* stream)
{
    guard(cSpServer::LoadClients);
    int32_t count = 0;
    if (!StreamReadI32(stream, count))
        return 0;
    // Records of an earlier load go first, so that the list holds only this save's client.
    ReleaseSavedClients();
    if (count != 0 && count != 1) {
        Printf(CH_SERVER, "saved game: %d client records where there is one client\n", count);
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        uint8_t record[tSavedClient::BYTES];
        if (!StreamRead(stream, record, sizeof(record)))
            return 0;
        m_SavedClients.push_back(tSavedClient::Decode(record));
    }
    return 1;
    unguard;
}

// The switchable lights' styles and start times: a length, then the light engine's bytes.
bool cSpServer::SaveLightStates(cStream* stream)
{
    if (!g_pLightEngine)
        return StreamWriteI32(stream, 0);
    // The engine hands over a block that is freed here whether or not the write succeeded.
    uint8_t* states = nullptr;
    const int32_t size = g_pLightEngine->GetLightsStatesSize();
    g_pLightEngine->GetLightsStates(&states);
    const bool ok = StreamWriteI32(stream, size) && (size == 0 || StreamWrite(stream, states, size));
    cDebugSystem::SafeFree(states);
    return ok;
}

// Writes the whole game in the order LoadGame reads it; a part moved, added or dropped here needs
// the same change there. Each step runs only while the ones before it succeeded, so after a
// failure the stream holds a partial game and the result is 0.
int cSpServer::SaveGame(cStream* stream)
{
    guard(cSpServer::SaveGame);
    if (m_nState != Server_GameStarted || !stream)
        return 0;
    SetBspSide(1);
    stream->Empty();

    bool ok = StreamWriteI32(stream, int32_t(GetRandomSeed())) && SaveConsoleVars(stream);
    for (int i = 0; ok && i < CONFIG_STRINGS; ++i) {
        const char* text = m_apConfigStrings[i];
        // Empty strings are left out, and the index written before each text tells the reader
        // which ones are present.
        if (text && text[0])
            ok = WriteU16(stream, uint16_t(i)) && WriteText(stream, text);
    }
    ok = ok && WriteU16(stream, LIST_END);

    // Counted in a pass of its own because the count stands before the indices: with brushes 2 and
    // 5 open the stream gets 2, 2, 5.
    int32_t open = 0;
    if (g_pLevel)
        for (const tBspBrush& brush : g_pLevel->m_Brushes)
            open += (brush.m_dwContents & BSP_BRUSH_OPEN) ? 1 : 0;
    ok = ok && StreamWriteI32(stream, open);
    if (g_pLevel)
        for (size_t i = 0; ok && i < g_pLevel->m_Brushes.size(); ++i)
            if (g_pLevel->m_Brushes[i].m_dwContents & BSP_BRUSH_OPEN)
                ok = StreamWriteI32(stream, int32_t(i));
    ok = ok && SaveLightStates(stream);

    // The class name of every occupied slot comes before any entity's data, so that LoadGame can
    // create all the entities before it loads the first one.
    for (int i = 0; ok && i < m_nCount; ++i)
        if (cObjEntity* entity = m_ppEntities[i])
            ok = WriteU16(stream, uint16_t(i)) && WriteText(stream, entity->GetReplicator()->m_pszLevelName);
    ok = ok && WriteU16(stream, LIST_END);

    // Without a class manager nothing is written and LoadGame reads nothing, so both sides must
    // agree on having one. The physics manager is required: without it the save fails.
    ok = ok && (!g_pClassManager || g_pClassManager->Save(stream));
    ok = ok && m_pPhysManager && m_pPhysManager->Save(stream);

    if (ok) {
        // The reference list is made once, before the first entity is saved, and cleared after the
        // loop even when an entity fails.
        SetReferenceEntityList(this);
        BuildReferenceList();
        for (int i = 0; ok && i < m_nCount; ++i)
            if (cObjEntity* entity = m_ppEntities[i])
                ok = entity->Save(stream) != 0;
        ClearReferenceList();
    }

    ok = ok && WriteFloat(stream, m_fGameClock) && SaveClients(stream);
    if (ok)
        SvSaveGame(stream);
    return ok ? 1 : 0;
    unguard;
}

namespace {

// Reasons a saved game is given up; the server is left listening without entities.
enum eLoadFailure
{
    // The stream ended early, a value in it was impossible, or loading threw. This is the one
    // reason whose message names the part being read.
    LOAD_DAMAGED,
    LOAD_UNKNOWN_CLASS,
    LOAD_NO_MAP,
    LOAD_OTHER_VERSION,
};

} // namespace

// Stops the running game, checks the head, starts the map, recreates the entities in their slots
// and then lets each owner read its block. The old game is gone from the first step on, so a
// failure cannot return to it. The blocks carry no lengths, so one misread block spoils all that
// follow.
int cSpServer::LoadGame(cStream* stream)
{
    guard(cSpServer::LoadGame);
    SetBspSide(1);
    StopGame();

    // Names the part being read for the damage message, so it has to be set before each read that
    // can fail or throw.
    const char* part = "its start";
    char className[CLASS_NAME_BYTES] = {};
    tSaveHead head;
    // Anything made before the failure goes: a half-loaded game must not run.
    auto giveUp = [&](eLoadFailure failure) {
        if (failure == LOAD_DAMAGED)
            Printf(CH_SERVER, "saved game not loaded: it is damaged at %s\n", part);
        else if (failure == LOAD_UNKNOWN_CLASS)
            Printf(CH_SERVER, "saved game not loaded: it holds the class '%s', which this program does not have\n",
                   className);
        else if (failure == LOAD_OTHER_VERSION)
            Printf(CH_SERVER, "saved game not loaded: its cfVersion is %s, where this server is %s\n",
                   SavedVersion(head).empty() ? "missing" : SavedVersion(head).c_str(), SAVE_VERSION);
        else
            Printf(CH_SERVER, "saved game not loaded: its map '%s' does not start\n",
                   m_pCfMapName && m_pCfMapName->GetString() ? m_pCfMapName->GetString() : "");
        // The map start has recorded its own error; the game manager reports either.
        if (failure != LOAD_NO_MAP)
            SetError(ERROR_UNKNOWN);
        // Undoes whatever the load had reached, and may run at any stage, even before the map was
        // started or the list was built.
        ClearReferenceList();
        EndRefusedMap();
        ReleaseSavedClients();
        return 0;
    };

    try {
        // The head is read whole first: a damaged one starts no map.
        if (const char* damaged = ReadSaveHead(stream, head)) {
            part = damaged;
            return giveUp(LOAD_DAMAGED);
        }
        // The stream's layout is the server version's: another version's is not read as this one's.
        if (SavedVersion(head) != SAVE_VERSION)
            return giveUp(LOAD_OTHER_VERSION);
        // Both go in before StartGame: the map name comes from a restored variable, and the start
        // runs with the saved settings.
        SetRandomSeed(uint32_t(head.m_nSeed));
        ApplySavedVars(head.m_Vars);

        // A copy, so that the name does not depend on the variable's own text while the game
        // starts.
        const std::string map = m_pCfMapName && m_pCfMapName->GetString() ? m_pCfMapName->GetString() : "";
        if (!StartGame(map.c_str(), 1))
            return giveUp(LOAD_NO_MAP);

        // Set after the start, so that the saved texts replace those the start gave the same
        // indices.
        for (const auto& [index, text] : head.m_ConfigStrings)
            SetConfigString(index, text.c_str());
        RecountPrecache();

        for (const int32_t index : head.m_OpenBrushes) {
            // An index outside this level is skipped and the load goes on: the indices were all
            // read with the head, so nothing after them is misplaced.
            if (!g_pLevel || index < 0 || size_t(index) >= g_pLevel->m_Brushes.size())
                continue;
            // A level's brushes open no portal.
            g_pLevel->m_Brushes[index].m_dwContents |= BSP_BRUSH_OPEN;
        }
        // States of another level's lights are refused by the engine, which keeps its own.
        if (g_pLightEngine)
            g_pLightEngine->SetLightsStates(head.m_LightStates.data(), head.m_LightStates.size());

        for (const auto& [slot, name] : head.m_Slots) {
            // Kept outside the loop's own data because giveUp prints it when the class is unknown.
            snprintf(className, sizeof(className), "%s", name.c_str());
            // Its block cannot be skipped: every block after it would be misread.
            cObjEntity* entity = CreateEntity(className, 0);
            if (!entity)
                return giveUp(LOAD_UNKNOWN_CLASS);
            // What the game start put in the slot leaves the level and the physics first:
            // released while still linked, it would stay in the leaves' lists.
            if (cObjEntity* previous = GetEntity(slot))
                RemoveEntity2(previous, 1);
            Set(slot, entity);
        }

        part = "the script classes";
        if (g_pClassManager && !g_pClassManager->Load(stream))
            return giveUp(LOAD_DAMAGED);
        part = "the physics";
        if (!m_pPhysManager || !m_pPhysManager->Load(stream))
            return giveUp(LOAD_DAMAGED);

        part = "the entities";
        SetReferenceEntityList(this);
        BuildReferenceList();
        // The blocks carry no slot number: this loop must visit the same occupied slots in the
        // same order as the one in SaveGame.
        for (int i = 0; i < m_nCount; ++i)
            if (cObjEntity* entity = m_ppEntities[i])
                if (!entity->Load(stream))
                    return giveUp(LOAD_DAMAGED);
        // Waits until every entity has loaded, since one may refer to another in a later slot.
        RelinkEntityReferences();
        ClearReferenceList();
        if (g_pLevel)
            for (int i = 0; i < m_nCount; ++i)
                if (cObjEntity* entity = m_ppEntities[i]) {
                    // Entities enter the level only now, with their loaded state, and are stamped
                    // with the count of the present world load instead of an older one.
                    g_pLevel->UpdateEntity(entity);
                    entity->m_nLevelStamp = g_nWorldLoadCount;
                }

        part = "the game clock";
        if (!ReadFloat(stream, m_fGameClock))
            return giveUp(LOAD_DAMAGED);
        part = "the clients";
        if (!LoadClients(stream))
            return giveUp(LOAD_DAMAGED);

        // The list was cleared after the entities, so it is built again for the game module's own
        // data, which stands last in the stream.
        BuildReferenceList();
        SvLoadGame(stream);
        RelinkEntityReferences();
        ClearReferenceList();
    } catch (...) {
        // Whatever was made is taken down as for damage, with the part reached in the message, and
        // the error then goes on to the caller.
        giveUp(LOAD_DAMAGED);
        throw;
    }

    SetState(Server_GameStarted);
    SetClientGameStarting(0);
    ClJoin();
    SetState(Server_GameStarted);
    return 1;
    unguard;
}

// The game is first saved to memory, so a save that fails there touches no file. The player is
// told the outcome once a save was tried.
void cSpServer::ConSaveGame(const char* file)
{
    guard(cSpServer::ConSaveGame);
    if (!file || !file[0])
        return;
    if (m_nState != Server_GameStarted) {
        Printf(CH_SERVER, "game not saved: no game is running\n");
        return;
    }
    std::string path;
    if (!GetSavePath(file, path)) {
        Printf(CH_SERVER, "save name '%s' refused: saves stay in '%s'\n", file, SAVE_DIRECTORY);
        return;
    }
    cByteStream stream(STREAM_BYTES, 0);
    bool saved = SaveGame(&stream) && stream.GetSize() > 0;
    if (saved) {
        // A failure shows when the file is written.
        IoToolMakeDirectory(SAVE_DIRECTORY);
        saved = WriteSaveFile(path, stream.GetBuffer(), stream.GetSize());
    }
    // Only after the file is written, which takes its bytes straight from the stream's buffer.
    stream.Close();
    if (!saved) {
        Printf(CH_SERVER, "game not saved: '%s' could not be written\n", path.c_str());
        SendTextMessage("Game not saved.", 0, -1);
        return;
    }
    SendTextMessage("Game saved.", 0, -1);
    unguard;
}

// Reads the whole file into memory and hands it to LoadGame. A refused name, a missing file, a bad
// size or a short read returns before LoadGame, so the running game goes on.
void cSpServer::ConLoadGame(const char* file)
{
    guard(cSpServer::ConLoadGame);
    if (!file || !file[0])
        return;
    // A copy: the console may reuse the text of its argument while the game loads.
    const std::string name = file;
    std::string path;
    if (!GetSavePath(name.c_str(), path)) {
        Printf(CH_SERVER, "save name '%s' refused: saves stay in '%s'\n", name.c_str(), SAVE_DIRECTORY);
        return;
    }
    if (g_pConsole) {
        g_pConsole->Exec("closemainmenu", 0);
        g_pConsole->Exec("closegamemenu", 0);
    }
    FILE* opened = PakFopen(path.c_str(), "rb");
    if (!opened) {
        Printf(CH_SERVER, "saved game '%s' not found (no file '%s')\n", name.c_str(), path.c_str());
        return;
    }
    ServerShowLoadingScreen(1, name.c_str());
    long size = -1;
    // The size stays -1 when the end cannot be reached, and the check below then refuses it.
    if (PakFseek(opened, 0, SEEK_END) == 0)
        size = PakFtell(opened);
    if (size < 0 || size > MAX_SAVE_BYTES || PakFseek(opened, 0, SEEK_SET) != 0) {
        PakFclose(opened);
        Printf(CH_SERVER, "saved game '%s': a size of %ld bytes is not taken\n", name.c_str(), size);
        return;
    }
    // The extra byte keeps the request above zero for an empty file. The owner frees the block on
    // every way out, also when LoadGame throws.
    std::unique_ptr<uint8_t, tFreeBlock> bytes(static_cast<uint8_t*>(cDebugSystem::SafeMalloc(size_t(size) + 1)));
    const size_t read = PakFread(bytes.get(), 1, size_t(size), opened);
    PakFclose(opened);
    if (read != size_t(size)) {
        Printf(CH_SERVER, "saved game '%s' could not be read\n", name.c_str());
        return;
    }
    {
        cByteStream stream;
        // The stream works on the block read above; its own scope ends it before that block is
        // freed.
        stream.SetBuf(bytes.get(), int(size), int(size));
        if (stream.GetSize() >= 1) {
            stream.Seek(0);
            LoadGame(&stream);
        } else {
            Printf(CH_SERVER, "saved game '%s' is empty: nothing is loaded\n", name.c_str());
        }
    }
    if (g_pGameManager && !g_pGameManager->IsLocalConnection())
        ClJoin();
    unguard;
}
