// The layer's pattern functions (string.find, match, gmatch, gsub, each step
// counted against a run's budget) against the interpreter library's own, on
// the same megabyte subjects, each in a plain Lua 5.1 state of the same binary,
// each row in states of its own. Both sides are checked for the same result.

#include <benchmark/benchmark.h>
#include <iterator>
#include <memory>
#include <string>

#include "Peers.h"
#include "engine/lua/LuaInternal.h"

namespace {

constexpr size_t kSubjectBytes = 1 << 20;

// Lines of words with spaces around them, and a run of letters alone.
constexpr const char* kSetup = R"(
local words = { "lake", "perch", "reel", "line", "boat", "pike", "cast", "shore" }
local parts, size, i = {}, 0, 0
while size < SUBJECT_BYTES do
    i = i + 1
    local piece = words[i % #words + 1] .. (i % 12 == 0 and "\n" or " ")
    parts[#parts + 1] = piece
    size = size + #piece
end
text = "   " .. table.concat(parts) .. "   "
letters = string.rep("abcdefghijklmnopqrstuvwxyz", math.floor(SUBJECT_BYTES / 26))
line = string.gsub(text, "\n", " ")
)";

struct tRow
{
    const char* m_pName;
    const char* m_pCode;  // the body of a function of no arguments that returns a checkable result
};

constexpr tRow kRows[] = {
    { "FindDotStar", "local a, b = string.find(line, '.*') return b" },
    { "FindDotPlus", "local a, b = string.find(line, '.+', 2) return b" },
    { "MatchWhole", "return #string.match(line, '^(.*)$')" },
    { "MatchLetters", "return #string.match(letters, '^%a*')" },
    { "GsubTrim", "return #string.gsub(text, '^%s*(.-)%s*$', '%1')" },
    { "GsubCaptures", "local s, n = string.gsub(text, '(%a+) (%a+)', '%2 %1') return n" },
    { "GmatchLines", "local n = 0 for l in string.gmatch(text, '[^\\n]*') do n = n + #l end return n" },
    { "GmatchWords", "local n = 0 for w in string.gmatch(text, '%a+') do n = n + 1 end return n" },
    { "GsubDotStar", "local s, n = string.gsub(line, '.*', 'x') return n" },
};

// A state with the subjects and one function per row; ours has the layer's pattern functions.
class cPatternState
{
public:
    explicit cPatternState(bool ours)
    {
        m_pState = ours ? lua_newstate(lua_core::internal::BudgetAlloc, &m_Info) : luaL_newstate();
        luaL_openlibs(m_pState);
        if (ours)
            lua_core::internal::OpenPatterns(m_pState);
        lua_pushinteger(m_pState, lua_Integer(kSubjectBytes));
        lua_setglobal(m_pState, "SUBJECT_BYTES");
        m_bReady = luaL_dostring(m_pState, kSetup) == 0;
        for (const tRow& row : kRows)
            m_bReady = m_bReady &&
                       luaL_dostring(m_pState, (std::string("function ") + row.m_pName + "() " + row.m_pCode + " end").c_str()) == 0;
    }
    ~cPatternState() { lua_close(m_pState); }

    // The row's result as text; empty when it failed.
    std::string Run(const char* name)
    {
        lua_getglobal(m_pState, name);
        if (lua_pcall(m_pState, 0, 1, 0) != 0) {
            lua_pop(m_pState, 1);
            return {};
        }
        std::string out = lua_tostring(m_pState, -1) ? lua_tostring(m_pState, -1) : "nil";
        lua_pop(m_pState, 1);
        return out;
    }

    lua_core::internal::tStateInfo m_Info;
    lua_State* m_pState = nullptr;
    bool m_bReady = false;
};

// Each row's own pair of states: what another row left in a state (its garbage, the size
// of the string table, the collector's debt) would time that row's history, not the row.
cPatternState& State(const tRow& row, bool ours)
{
    static std::unique_ptr<cPatternState> s_apStates[std::size(kRows)][2];
    std::unique_ptr<cPatternState>& made = s_apStates[&row - kRows][ours ? 0 : 1];
    if (!made)
        made = std::make_unique<cPatternState>(ours);
    return *made;
}

void Measure(benchmark::State& state, const tRow& row, bool ours)
{
    cPatternState& lua = State(row, ours);
    const std::string expected = State(row, false).Run(row.m_pName);
    if (!lua.m_bReady || expected.empty() || lua.Run(row.m_pName) != expected) {
        state.SkipWithError("the row does not give the library's result");
        return;
    }
    // Every repetition starts from a collected heap, whatever the runs before it left.
    lua_gc(lua.m_pState, LUA_GCCOLLECT, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(lua.Run(row.m_pName));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSubjectBytes));
}

const bool s_bRegistered = [] {
    bool registered = true;
    for (const tRow& row : kRows) {
        const std::string group = std::string("LuaPattern/") + row.m_pName;
        for (const bool ours : { true, false })
            benchmark::RegisterBenchmark((group + (ours ? "/Layer" : "/Library")).c_str(),
                                         [&row, ours](benchmark::State& state) { Measure(state, row, ours); })
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(9)
                ->DisplayAggregatesOnly(true);
        registered = bench::ComparePeers(group.c_str(), "Layer", "Library", 0.5) && registered;
    }
    return registered;
}();

} // namespace
