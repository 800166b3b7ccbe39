/*
 * Registers C++ methods and free functions as console commands and checks that argument text
 * arrives as typed values. Each registration lists its parameter types and ends with -1; calls
 * then go either straight to CallFunction or through RealExec by name. tRecorder turns every
 * received argument list into a string, so a wrong conversion shows up as a differing text. The
 * last test gives type lists that do not fit and expects an exception.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"
#include "support/ConsoleLog.h"

namespace {

// Has one method for each parameter shape under test: none, int with string, three floats, char
// with byte, and two strings.
struct tRecorder
{
    std::vector<std::string> calls;
    void None() { calls.push_back("none"); }
    void IntString(int n, const char* s) { calls.push_back(std::to_string(n) + "|" + s); }
    void Floats(float a, float b, float c) { calls.push_back(std::to_string(a + b + c)); }
    void CharByte(int c, unsigned b) { calls.push_back(std::to_string(c) + "|" + std::to_string(b)); }
    // A const method cannot append to calls, so the result goes into a static string instead.
    void Strings(const char* a, const char* b) const { s_last = std::string(a) + "," + b; }
    static std::string s_last;
};
std::string tRecorder::s_last;

int s_nStaticCalls = 0;
void StaticNone()
{
    ++s_nStaticCalls;
}

} // namespace

TEST(ConsoleFunc, PassesTypedArguments)
{
    test::cConsoleLog log;
    cConsole console;
    tRecorder rec;
    cConsoleFunc* none = console.AddMemberFunc("none", &rec, &tRecorder::None, -1);
    cConsoleFunc* is = console.AddMemberFunc("is", &rec, &tRecorder::IntString, CVAR_INT, CVAR_STRING, -1);
    cConsoleFunc* fl = console.AddMemberFunc("fl", &rec, &tRecorder::Floats, CVAR_FLOAT, CVAR_FLOAT, CVAR_FLOAT, -1);
    cConsoleFunc* cb = console.AddMemberFunc("cb", &rec, &tRecorder::CharByte, CVAR_CHAR, CVAR_BYTE, -1);

    // The order of the cases matters: the second passes only "7" and expects the string left by
    // the first. The floats add up to 0.5 + 0.25 + 2 = 2.75, which std::to_string prints with six
    // decimals.
    const struct { cConsoleFunc* func; const char* args; const char* call; } cases[] = {
        { is, "5 'two words'", "5|two words" },
        { is, "7", "7|two words" },          // the second parameter keeps its last value
        { fl, "0.5 0.25 2", "2.750000" },
        { cb, "\xff 255", "-1|255" },       // char sign-extended, byte zero-extended
        { none, "whatever follows", "none" },
    };
    for (const auto& c : cases) {
        rec.calls.clear();
        c.func->CallFunction(c.args);
        EXPECT_EQ(rec.calls, std::vector<std::string>{ c.call }) << c.args;
    }
    rec.calls.clear();
    // Through the whole command line, the run of spaces counts as one separator and the quoted
    // text stays one argument.
    EXPECT_EQ(console.RealExec("is 3   'a b'"), 1);
    EXPECT_EQ(rec.calls, std::vector<std::string>{ "3|a b" });
}

TEST(ConsoleFunc, ConstMembersAndFreeFunctions)
{
    test::cConsoleLog log;
    cConsole console;
    const tRecorder rec{};
    console.AddMemberFunc("ss", &rec, &tRecorder::Strings, CVAR_STRING, CVAR_STRING, -1);
    console.RealExec("ss one two");
    EXPECT_EQ(tRecorder::s_last, "one,two");

    // The counter is a global, so it is reset to make the count of 1 independent of earlier calls.
    s_nStaticCalls = 0;
    ASSERT_NE(console.AddStaticFunc("st", &StaticNone, -1), nullptr);
    console.RealExec("st");
    EXPECT_EQ(s_nStaticCalls, 1);
}

TEST(ConsoleFunc, DescribesItsParameters)
{
    test::cConsoleLog log;
    cConsole console;
    tRecorder rec;
    cConsoleFunc* none = console.AddMemberFunc("none", &rec, &tRecorder::None, -1);
    cConsoleFunc* is = console.AddMemberFunc("is", &rec, &tRecorder::IntString, CVAR_INT, CVAR_STRING, -1);
    cConsoleFunc* ss = console.AddMemberFunc("ss", &rec, &tRecorder::Strings, CVAR_STRING, CVAR_STRING, -1);
    char text[64];
    none->PrintParamInfo(text, sizeof(text));
    EXPECT_STREQ(text, "(no params)");
    is->PrintParamInfo(text, sizeof(text));
    EXPECT_STREQ(text, "int, string");
    ss->PrintParamInfo(text, sizeof(text));
    EXPECT_STREQ(text, "string, string");
    // Print gives the name of the command, PrintParamInfo its parameter types.
    is->Print(text, sizeof(text));
    EXPECT_STREQ(text, "is");
}

TEST(ConsoleFunc, RefusesMixedOrMismatchedParameters)
{
    test::cConsoleLog log;
    cConsole console;
    tRecorder rec;
    // A float next to another type is refused, while int with string and three floats are accepted
    // in the tests above.
    EXPECT_THROW(console.AddMemberFunc("mixed", &rec, &tRecorder::IntString, CVAR_FLOAT, CVAR_STRING, -1),
                 cBackTraceException);
    EXPECT_TRUE(log.Has("Mixed function parameter types not alowed in console function: mixed!"));
    log.Clear();
    // One type is listed for a method that takes two parameters; the log must name the command.
    EXPECT_THROW(console.AddMemberFunc("wrong", &rec, &tRecorder::IntString, CVAR_INT, -1), cBackTraceException);
    EXPECT_TRUE(log.Has("wrong"));
    // The count fits here, but 9 is not a parameter type.
    EXPECT_THROW(console.AddMemberFunc("badtype", &rec, &tRecorder::IntString, CVAR_INT, 9, -1), cBackTraceException);
    cDebugSystem::EnableMsgStorage(0);
}
