#include "game/module/client/ClientReplay.h"

#include <bitset>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileManager.h"
#include "engine/input/Input.h"
#include "engine/input/KeyNames.h"
#include "game/base/core/ModChannels.h"
#include "game/module/client/ClientInput.h"

namespace {

constexpr size_t kLineMax = 255;
// A tick is this much of the input's time, so that a replay plays at the same pace at
// any frame rate: counted in frames, a loaded machine's slow frames threw the same cast
// twice as far as its quick ones.
constexpr int64_t kTickUs = 10000;
// Mouse counts a held direction moves each tick: a few ticks sweep the hand across its range.
constexpr int kMouseStep = 40;
constexpr size_t kLinesMax = 10000;
// The most a file of 10,000 longest lines with their line ends can hold.
constexpr int64_t kBytesMax = int64_t(kLinesMax) * int64_t(kLineMax + 2);

struct tReplayLine
{
    long m_nTick;
    int m_nAction; // an index of the key-action table, or -1 for a key
    int m_nKey;
    bool m_bDown;
};

struct tReplay
{
    std::string m_File;
    std::vector<tReplayLine> m_Lines;
    size_t m_nNext = 0;
    long m_nTick = 0;
    int64_t m_nClockUs = 0; // the input's time since the start
    // This input tick's mouse motion, and the fraction of a count each axis carries over.
    int m_anMouse[2] = {};
    int64_t m_anMouseLeft[2] = {};
    bool m_bRunning = false;
    std::bitset<KEY_ACTION_COUNT> m_Actions;
    std::bitset<KEY_COUNT> m_Keys;
    // Releases held back to the next input tick: a press and its release due in one tick
    // (a slow frame spans many) still hold the key for that tick.
    std::bitset<KEY_ACTION_COUNT> m_ActionsUp;
    std::bitset<KEY_COUNT> m_KeysUp;
};

tReplay s_Replay;

// The key the input system names so, without regard to case; -1 when none.
int KeyByName(std::string_view name)
{
    const tKeyName* table = BuiltInKeyNames();
    for (int code = 0; code < int(KEY_COUNT); ++code) {
        // The input system's own table when it has one; a dedicated server has none.
        const char* known = g_pInput ? g_pInput->GetKeyName(code) : nullptr;
        if (!known && code < int(KEY_NAMED_COUNT))
            known = table[code].m_pszName;
        if (known && strlen(known) == name.size() && strncasecmp(known, name.data(), name.size()) == 0)
            return code;
    }
    return -1;
}

// A name inside the game directories: relative, without a step up.
bool InsideGame(const char* file)
{
    if (!file || !*file || file[0] == '/' || file[0] == '\\' || strchr(file, ':'))
        return false;
    std::string_view rest(file);
    while (!rest.empty()) {
        const size_t end = rest.find_first_of("/\\");
        if (rest.substr(0, end) == "..")
            return false;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return true;
}

bool Refuse(const char* file, size_t line, const char* why)
{
    Printf(CH_MOD_GAME, "cl_replay: '%s' line %zu: %s, the replay is refused\n", file, line, why);
    return false;
}

// One line into its record; empty lines give none. Null answers, else the fault.
const char* ParseLine(std::string_view text, long lastTick, tReplayLine* out, bool* empty)
{
    while (!text.empty() && isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    while (!text.empty() && isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    *empty = text.empty();
    if (*empty)
        return nullptr;
    const size_t firstBlank = text.find_first_of(" \t");
    const size_t lastBlank = text.find_last_of(" \t");
    if (firstBlank == std::string_view::npos || firstBlank == lastBlank)
        return "not \"<tick> <name> down|up\"";
    const std::string tick(text.substr(0, firstBlank));
    char* end = nullptr;
    const long value = strtol(tick.c_str(), &end, 10);
    if (end == tick.c_str() || *end || value < 0 || value >= 1000000000L)
        return "the tick is not a number from 0";
    if (value < lastTick)
        return "the tick falls";
    const std::string_view state = text.substr(lastBlank + 1);
    std::string_view name = text.substr(firstBlank + 1, lastBlank - firstBlank - 1);
    while (!name.empty() && isspace(static_cast<unsigned char>(name.front())))
        name.remove_prefix(1);
    while (!name.empty() && isspace(static_cast<unsigned char>(name.back())))
        name.remove_suffix(1);
    out->m_nTick = value;
    if (state == "down")
        out->m_bDown = true;
    else if (state == "up")
        out->m_bDown = false;
    else
        return "the state is not down or up";
    out->m_nAction = -1;
    out->m_nKey = -1;
    const std::string key(name);
    if (tKeyAction* action = GetKey(key.c_str()))
        out->m_nAction = int(action - g_aKeyActions);
    else if ((out->m_nKey = KeyByName(name)) < 0)
        return "no key action or key has that name";
    return nullptr;
}

bool ReadFile(const char* file, std::string* text)
{
    cFile* opened = g_pFileManager ? g_pFileManager->Open(file, FILE_MODE_READ) : nullptr;
    if (!opened)
        return false;
    const int64_t size = opened->GetSize();
    if (size < 0 || size > kBytesMax) {
        g_pFileManager->Close(&opened);
        text->assign(size_t(kBytesMax) + 1, '\n');
        return true;
    }
    text->resize(size_t(size));
    const int64_t read = size ? opened->Read(text->data(), size) : 0;
    g_pFileManager->Close(&opened);
    return read == size;
}

void Release()
{
    for (int code = 0; code < int(KEY_COUNT); ++code)
        if (s_Replay.m_Keys[size_t(code)] && g_pInput)
            g_pInput->m_aKeyState[code] = 0;
    s_Replay.m_Actions.reset();
    s_Replay.m_Keys.reset();
}

} // namespace

bool StartReplay(const char* file)
{
    guard(StartReplay);
    StopReplay();
    const char* name = file ? file : "";
    if (!InsideGame(name))
        return Refuse(name, 0, "the name is not inside the game directories");
    std::string text;
    if (!ReadFile(name, &text)) {
        Printf(CH_MOD_GAME, "cl_replay: '%s' not found\n", name);
        return false;
    }
    std::vector<tReplayLine> lines;
    size_t number = 0;
    long lastTick = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        ++number;
        if (number > kLinesMax)
            return Refuse(name, number, "the file holds more than 10000 lines");
        std::string_view line(text.data() + at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > kLineMax)
            return Refuse(name, number, "the line is longer than 255 characters");
        tReplayLine parsed{};
        bool empty = false;
        if (const char* why = ParseLine(line, lastTick, &parsed, &empty))
            return Refuse(name, number, why);
        if (!empty) {
            lines.push_back(parsed);
            lastTick = parsed.m_nTick;
        }
        at = end + 1;
    }
    s_Replay.m_File = name;
    s_Replay.m_Lines = std::move(lines);
    s_Replay.m_bRunning = true;
    Printf(CH_MOD_GAME, "cl_replay: '%s': %zu lines to tick %ld\n", name, s_Replay.m_Lines.size(), lastTick);
    return true;
    unguard;
}

void StopReplay()
{
    Release();
    s_Replay = tReplay{};
}

bool ReplayRunning()
{
    return s_Replay.m_bRunning;
}

namespace {

// A line's press or release of one key or action: a release due in the tick of its press
// waits for the next tick. True when the release is to be made now.
template <size_t N>
bool Pressed(std::bitset<N>& held, std::bitset<N>& later, std::bitset<N>& pressedNow, size_t index, bool down)
{
    if (down) {
        held.set(index);
        pressedNow.set(index);
        return false;
    }
    if (pressedNow[index]) {
        later.set(index);
        return false;
    }
    return true;
}

void ReleaseKey(int code)
{
    s_Replay.m_Keys.reset(size_t(code));
    // The engine reads some keys itself (Print Screen): they are held where it looks.
    if (g_pInput)
        g_pInput->m_aKeyState[code] = 0;
}

} // namespace

void ReplayTick(float dt)
{
    guard(ReplayTick);
    if (!s_Replay.m_bRunning)
        return;
    s_Replay.m_nTick = long(s_Replay.m_nClockUs / kTickUs);
    for (int code = 0; code < int(KEY_COUNT); ++code)
        if (s_Replay.m_KeysUp[size_t(code)])
            ReleaseKey(code);
    s_Replay.m_Actions &= ~s_Replay.m_ActionsUp;
    s_Replay.m_ActionsUp.reset();
    s_Replay.m_KeysUp.reset();
    if (s_Replay.m_nNext >= s_Replay.m_Lines.size()) {
        Printf(CH_MOD_GAME, "cl_replay: '%s' played to its end at tick %ld\n", s_Replay.m_File.c_str(),
               s_Replay.m_nTick);
        StopReplay();
        return;
    }
    std::bitset<KEY_ACTION_COUNT> actionsDown;
    std::bitset<KEY_COUNT> keysDown;
    while (s_Replay.m_nNext < s_Replay.m_Lines.size() && s_Replay.m_Lines[s_Replay.m_nNext].m_nTick <= s_Replay.m_nTick) {
        const tReplayLine& line = s_Replay.m_Lines[s_Replay.m_nNext++];
        if (line.m_nAction >= 0) {
            const size_t action = size_t(line.m_nAction);
            if (Pressed(s_Replay.m_Actions, s_Replay.m_ActionsUp, actionsDown, action, line.m_bDown))
                s_Replay.m_Actions.reset(action);
        } else if (Pressed(s_Replay.m_Keys, s_Replay.m_KeysUp, keysDown, size_t(line.m_nKey), line.m_bDown)) {
            ReleaseKey(line.m_nKey);
        }
    }
    if (g_pInput)
        for (int code = 0; code < int(KEY_COUNT); ++code)
            if (s_Replay.m_Keys[size_t(code)])
                g_pInput->m_aKeyState[code] = 1;
    // A frame's motion is the held step for each tick's worth of its time.
    const int64_t us = std::isfinite(dt) && dt > 0.0f ? std::llround(double(dt) * 1e6) : 0;
    for (int axis = 0; axis < 2; ++axis) {
        const int plus = axis == 0 ? KEY_MOUSE_XPLUS : KEY_MOUSE_YPLUS;
        const int minus = axis == 0 ? KEY_MOUSE_XMINUS : KEY_MOUSE_YMINUS;
        const int held = (s_Replay.m_Keys[size_t(plus)] ? 1 : 0) - (s_Replay.m_Keys[size_t(minus)] ? 1 : 0);
        const int64_t counts = int64_t(held * kMouseStep) * us + s_Replay.m_anMouseLeft[axis];
        s_Replay.m_anMouse[axis] = int(counts / kTickUs);
        s_Replay.m_anMouseLeft[axis] = held ? counts % kTickUs : 0;
    }
    s_Replay.m_nClockUs += us;
    unguard;
}

bool ReplayHoldsAction(int action)
{
    return action >= 0 && action < KEY_ACTION_COUNT && s_Replay.m_Actions[size_t(action)];
}

bool ReplayHoldsKey(int code)
{
    return code >= 0 && code < int(KEY_COUNT) && s_Replay.m_Keys[size_t(code)];
}

int ReplayMouseMove(int axis)
{
    if (axis < 0 || axis > 1 || !s_Replay.m_bRunning)
        return 0;
    return s_Replay.m_anMouse[axis];
}
