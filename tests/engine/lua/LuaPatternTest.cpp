// The layer's pattern functions against the interpreter library's own, on the
// same calls: results, captures, positions and error texts.

#include "engine/lua/LuaInternal.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <string>
#include <vector>

namespace {

// Each call of every function on one subject and pattern, its results (or
// error) as text, one line each.
constexpr const char* DRIVER = R"(
local function show(...)
    local out = {}
    for i = 1, select('#', ...) do
        local v = select(i, ...)
        out[i] = type(v) .. ':' .. tostring(v)
    end
    return table.concat(out, ',')
end
local function collect(s, p)
    local out = {}
    for a, b, c in string.gmatch(s, p) do
        out[#out + 1] = tostring(a) .. '|' .. tostring(b) .. '|' .. tostring(c)
        if #out > 50 then break end
    end
    return table.concat(out, ';')
end
local function first(a) if a == 'b' then return false end return '[' .. a .. ']' end
local lookup = { a = 'A', b = 1, ab = true }
function run(s, p)
    return table.concat({
        show(pcall(string.find, s, p)),
        show(pcall(string.find, s, p, 3)),
        show(pcall(string.find, s, p, -4)),
        show(pcall(string.find, s, p, 1, true)),
        show(pcall(string.match, s, p)),
        show(pcall(string.match, s, p, 2)),
        show(pcall(collect, s, p)),
        show(pcall(string.gsub, s, p, '<%0:%1>')),
        show(pcall(string.gsub, s, p, '%%')),
        show(pcall(string.gsub, s, p, first)),
        show(pcall(string.gsub, s, p, lookup)),
        show(pcall(string.gsub, s, p, 'x', 2)),
        show(pcall(gsub, s, p, '-')),
        show(pcall(strfind, s, p)),
        show(pcall(function() return s:gsub(p, '%2') end)),
    }, '\n')
end
)";

// Well-formed patterns fill the first rows; from "%" on come malformed ones mixed with odd but
// accepted ones. The driver wraps each call in pcall, so an error is compared as text as well, in
// the form 'boolean:false,string:...'.
constexpr const char* PATTERNS[] = {
    "", "a", "ab", "b+", "a*", "a-b", "a?b", ".", ".-", ".*", "^a", "^", "$", "a$", "^$", "x*$",
    "%a+", "%d+", "%s", "%S+", "%w*", "%p", "%l%u", "%x+", "%c", "%z", "%A", "[abc]", "[^abc]+", "[a-c]+",
    "[%d%s]", "[a-]", "[]]", "[^]]", "[%]]", "%bxy", "%b()", "%f[%w]%w+", "%f[%W]", "(a)(b)", "(a)%1", "()a()",
    "((a)(b))", "(a*(.)%w(%s*))", "(%d+)-(%d+)", "(.-)b", "a.-$", "%.", "%%", "[%a_][%w_]*", "(h)(e)(l)(l)(o)",
    "%", "[a", "(a", "a)", "%1", "(a)%2", "%b", "%f", "%fa", "(()", "[%", "%g", "a**", "+", "-", "*a", "?",
    "[z-a]", "(a)(b)()", "%bab", "^(a+)", "(ab)*", ".-(b)", "%w-$", "[.]", "[^%s]*", "%u%l*",
};

constexpr const char* SUBJECTS[] = {
    "", "a", "ab", "aabbb", "hello world", "x(a(b)c)y xaay", "abc123 def 45-67", "a.b%c]d", "  \t\nAB cd-ef_gh",
    "banana",
};

// A state with the library's pattern functions, and one with the layer's in their place.
class cPatternStates
{
public:
    // The order matters: the libraries open first, the layer's functions then replace the
    // library's in one state, and the globals gsub and strfind are taken after that, so in each
    // state they name that state's own functions.
    cPatternStates()
    {
        m_pLibrary = luaL_newstate();
        // BudgetAlloc gets &m_Info as its user data with every request, so m_Info has to outlive
        // this state.
        m_pOurs = lua_newstate(lua_core::internal::BudgetAlloc, &m_Info);
        for (lua_State* L : { m_pLibrary, m_pOurs }) {
            luaL_openlibs(L);
            if (L == m_pOurs)
                lua_core::internal::OpenPatterns(L);
            luaL_dostring(L, "gsub = string.gsub strfind = string.find");
            EXPECT_EQ(luaL_dostring(L, DRIVER), 0) << lua_tostring(L, -1);
        }
    }
    ~cPatternStates()
    {
        // Done in the destructor's body, where m_Info is still alive: closing frees the state's
        // memory through its allocator, and members are destroyed only afterwards.
        lua_close(m_pLibrary);
        lua_close(m_pOurs);
    }

    // Calls the driver's run with one subject and pattern and returns its text. A failure of the
    // driver itself comes back as text too, so it shows in the comparison. Either way the stack is
    // left as it was found.
    std::string Run(lua_State* L, const std::string& subject, const char* pattern)
    {
        lua_getglobal(L, "run");
        // The length goes along, as a subject may hold a zero byte; the pattern is passed as a C
        // string and can't.
        lua_pushlstring(L, subject.data(), subject.size());
        lua_pushstring(L, pattern);
        if (lua_pcall(L, 2, 1, 0) != 0) {
            std::string error = std::string("driver failed: ") + lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        std::string out = lua_tostring(L, -1);
        lua_pop(L, 1);
        return out;
    }

    lua_core::internal::tStateInfo m_Info;
    lua_State* m_pLibrary = nullptr;
    lua_State* m_pOurs = nullptr;
};

TEST(LuaPattern, GivesTheLibrarysResults)
{
    cPatternStates states;
    std::vector<std::string> subjects(std::begin(SUBJECTS), std::end(SUBJECTS));
    // Built with an explicit length, as a plain literal would end at the zero byte; for that
    // reason it can't sit in SUBJECTS.
    subjects.emplace_back("a\0b", 3);
    int compared = 0;
    for (const char* pattern : PATTERNS) {
        for (const std::string& subject : subjects) {
            const std::string library = states.Run(states.m_pLibrary, subject, pattern);
            EXPECT_EQ(states.Run(states.m_pOurs, subject, pattern), library)
                << "pattern '" << pattern << "' on '" << subject << "'";
            ++compared;
        }
    }
    // 78 patterns on 11 subjects make 858 runs; the bound notices lists cut short.
    EXPECT_GT(compared, 800);
}

// Patterns of 10,000 items nest the matcher as deep: they answer as the
// library's do, within the thread's stack.
TEST(LuaPattern, DeepPatternsGiveTheLibrarysResults)
{
    cPatternStates states;
    const std::string many(10000, 'a');
    // Ten thousand "a?" take one letter each. The lazy "a-" take nothing until the last one runs
    // up to the "b". Of the "a*" the first takes both letters and the rest none. The last case
    // puts the whole run into one capture.
    const struct
    {
        std::string subject, pattern;
    } cases[] = {
        { many, [] { std::string p; for (int i = 0; i < 10000; ++i) p += "a?"; return p; }() },
        { many + "b", [] { std::string p; for (int i = 0; i < 10000; ++i) p += "a-"; return p + "b"; }() },
        { "aab", [] { std::string p; for (int i = 0; i < 10000; ++i) p += "a*"; return p + "b"; }() },
        { many, "(" + [] { std::string p; for (int i = 0; i < 10000; ++i) p += "%a?"; return p; }() + ")" },
    };
    for (const auto& c : cases) {
        const std::string library = states.Run(states.m_pLibrary, c.subject, c.pattern.c_str());
        // Equal texts would prove little if the library itself had given up, so its answer is
        // checked first.
        EXPECT_EQ(library.find("too complex"), std::string::npos) << library.substr(0, 200);
        EXPECT_EQ(states.Run(states.m_pOurs, c.subject, c.pattern.c_str()), library) << c.pattern.substr(0, 12);
    }
}

// On a thread of a small stack a pattern deeper than it holds is refused, not a crash.
TEST(LuaPattern, APatternDeeperThanTheThreadsStackIsRefused)
{
    // Carries the error text out of the thread. Body is static because pthread_create takes a
    // plain function, and it gets the object through its void pointer.
    struct tRun
    {
        std::string error;
        static void* Body(void* self)
        {
            cPatternStates states;
            lua_State* L = states.m_pOurs;
            std::string pattern;
            // A hundred thousand items on a stack of 1,048,576 bytes leave about ten bytes for
            // each nested step, far less than a call frame takes.
            for (int i = 0; i < 100000; ++i)
                pattern += "a?";
            lua_getglobal(L, "string");
            lua_getfield(L, -1, "find");
            lua_pushstring(L, std::string(100000, 'a').c_str());
            lua_pushstring(L, pattern.c_str());
            // The text is kept in the object, which outlives this thread's states. A call that
            // succeeds leaves it empty and fails the check at the end.
            if (lua_pcall(L, 2, 0, 0) != 0)
                static_cast<tRun*>(self)->error = lua_tostring(L, -1);
            return nullptr;
        }
    } run;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 1 << 20);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, &tRun::Body, &run), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_NE(run.error.find("pattern too complex"), std::string::npos) << run.error;
}

TEST(LuaPattern, GfindIsGmatchItself)
{
    cPatternStates states;
    for (lua_State* L : { states.m_pLibrary, states.m_pOurs }) {
        // Lua compares functions by identity, so a second function with the same behaviour would
        // fail here; a state without gfind passes through the nil test.
        ASSERT_EQ(luaL_dostring(L, "return string.gfind == nil or string.gfind == string.gmatch"), 0);
        EXPECT_TRUE(lua_toboolean(L, -1));
        lua_pop(L, 1);
    }
}

} // namespace
