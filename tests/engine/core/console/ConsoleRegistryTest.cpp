/*
 * Checks the list of console slots, meaning variables and functions, and the index that finds them
 * by name. Names compare without regard to case, several slots may share one name, and removal
 * reorders the list, so the index has to follow each change. The Walk helpers search the list
 * directly and serve as the reference for the index. Further tests cover which slots a mode makes
 * visible, completion, reuse of variables, the addvar and delvar commands, and the help output.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"
#include "support/ConsoleLog.h"

namespace {

// The bodies are empty because only the parameter count, zero or one, matters for lookup.
struct tTarget
{
    void None() {}
    void One(int) {}
};

// The slot a walk over the list meets first: what the name index must give.
cConsoleSlot* WalkFind(const cConsole& console, const char* name)
{
    for (int i = 0; i < console.GetSlotCount(); ++i)
        if (cConsole::StrCmp(console.GetSlot(i)->GetName(), name) == 0)
            return console.GetSlot(i);
    return nullptr;
}

cConsoleFunc* WalkFindFunc(const cConsole& console, const char* name, int count)
{
    for (int i = 0; i < console.GetSlotCount(); ++i) {
        cConsoleSlot* slot = console.GetSlot(i);
        // The slot type is tested before the cast, since a variable slot is not a cConsoleFunc.
        if (slot->GetSlotType() == SLOT_FUNCTION && cConsole::StrCmp(slot->GetName(), name) == 0
            && static_cast<cConsoleFunc*>(slot)->GetParamCount() == count)
            return static_cast<cConsoleFunc*>(slot);
    }
    return nullptr;
}

// Returns the names in list order, which makes moves inside the list visible.
std::vector<std::string> SlotNames(const cConsole& console)
{
    std::vector<std::string> names;
    for (int i = 0; i < console.GetSlotCount(); ++i)
        names.push_back(console.GetSlot(i)->GetName());
    return names;
}

} // namespace

TEST(ConsoleRegistry, StartsWithTheBuiltInSlots)
{
    cConsole console;
    EXPECT_EQ(SlotNames(console), (std::vector<std::string>{ "help", "?", "addvar", "delvar" }));
    EXPECT_TRUE(console.FindSlot("addvar")->GetFlags() & SLOT_NO_ARG_LOOKUP);
    // Valid indexes are 0 to 3 here; one past the end and a negative index both give null.
    EXPECT_EQ(console.GetSlot(4), nullptr);
    EXPECT_EQ(console.GetSlot(-1), nullptr);
}

TEST(ConsoleRegistry, FunctionNamesAndLookup)
{
    cConsole console;
    tTarget target;
    cConsoleFunc* first = console.AddMemberFunc("cmd", &target, &tTarget::None, -1);
    ASSERT_NE(first, nullptr);
    // AddMemberFunc refuses a name in use, even with other case and other parameters.
    // AddMemberFuncf below accepts it as a second slot, told apart by its parameter count.
    EXPECT_EQ(console.AddMemberFunc("CMD", &target, &tTarget::One, CVAR_INT, -1), nullptr);
    cConsoleFunc* second = console.AddMemberFuncf(SLOT_CHEAT, "cmd", &target, &tTarget::One, CVAR_INT, -1);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->GetFlags() & SLOT_CHEAT);
    // With several slots of one name, the one registered first is returned.
    EXPECT_EQ(console.FindSlot("CmD"), first);
    EXPECT_EQ(console.FindFunc("cmd", 1), second);
    EXPECT_EQ(console.FindFunc("cmd", 2), nullptr);
    EXPECT_EQ(console.AddVar("cmd", CVAR_INT) != nullptr, true); // a variable beside the functions
    // Removal by name takes out both functions and the variable together.
    console.RemoveSlot("cmd");
    EXPECT_EQ(console.FindSlot("cmd"), nullptr);
}

TEST(ConsoleRegistry, VisibilityByMode)
{
    // A developer or cheat slot needs the matching mode bit; the other bit does not help.
    // SLOT_HIDDEN leaves the slot visible in this sense and only keeps it out of completion and
    // help, as other tests here show.
    const struct { uint32_t flags; uint32_t mode; int visible; } cases[] = {
        { 0, 0, 1 },
        { SLOT_DEVELOPER, 0, 0 },
        { SLOT_DEVELOPER, CONSOLE_CHEATS, 0 },
        { SLOT_DEVELOPER, CONSOLE_DEVELOPER, 1 },
        { SLOT_CHEAT, 0, 0 },
        { SLOT_CHEAT, CONSOLE_CHEATS, 1 },
        { SLOT_CHEAT, CONSOLE_DEVELOPER, 0 },
        { SLOT_DEVELOPER | SLOT_CHEAT, CONSOLE_DEVELOPER | CONSOLE_CHEATS, 1 },
        { SLOT_HIDDEN, 0, 1 },
    };
    cConsole console;
    cConsoleVar* var = console.AddVar("v", CVAR_INT);
    for (const auto& c : cases) {
        // One variable is used for the whole table, so the flags of the previous case must go
        // first.
        var->ClearFlags(~0u);
        var->AddFlags(c.flags);
        console.SetMode(c.mode);
        EXPECT_EQ(console.IsSlotVisible(var), c.visible) << "flags " << c.flags << " mode " << c.mode;
    }
    EXPECT_EQ(console.IsSlotVisible(nullptr), 0);
}

TEST(ConsoleRegistry, CompletionCyclesThroughVisibleMatches)
{
    cConsole console;
    console.AddVar("cam_fov", CVAR_INT);
    console.AddVar(SLOT_HIDDEN, "cam_secret", CVAR_INT);
    console.AddVar("cl_name", CVAR_STRING);
    console.AddVar("CAM_angle", CVAR_FLOAT);
    console.AddVar(SLOT_DEVELOPER, "cam_dev", CVAR_INT);

    // The index carries the position from call to call, and -1 starts a new search. After cam_fov
    // the search passes over the hidden cam_secret and reaches CAM_angle; then it passes over
    // cam_dev, which needs developer mode, and wraps round to cam_fov.
    int index = -1;
    EXPECT_STREQ(console.FindWordWithRoot(&index, "cam"), "cam_fov");
    EXPECT_STREQ(console.FindWordWithRoot(&index, "cam"), "CAM_angle");
    EXPECT_STREQ(console.FindWordWithRoot(&index, "cam"), "cam_fov");

    index = -1;
    EXPECT_STREQ(console.FindWordWithRoot(&index, "cl_"), "cl_name");
    // When the only match has already been given, the next call returns null rather than the same
    // word again.
    EXPECT_EQ(console.FindWordWithRoot(&index, "cl_"), nullptr);
    index = -1;
    EXPECT_EQ(console.FindWordWithRoot(&index, "zz"), nullptr);
    index = 99; // past the end: starts over
    EXPECT_STREQ(console.FindWordWithRoot(&index, "cl_"), "cl_name");
}

TEST(ConsoleRegistry, RemovingMovesTheLastSlotIntoThePlace)
{
    cConsole console;
    console.AddVar("a", CVAR_INT);
    console.AddVar("b", CVAR_INT);
    console.AddVar("c", CVAR_INT);
    // The variables a, b and c sit at 4, 5 and 6. Removing a puts c at 4 and leaves b at 5, so an
    // index held across a removal may name another slot.
    console.RemoveSlot(console.FindSlot("a"));
    EXPECT_EQ(SlotNames(console), (std::vector<std::string>{ "help", "?", "addvar", "delvar", "c", "b" }));
}

TEST(ConsoleRegistry, NameIndexFollowsAddAndRemove)
{
    cConsole console;
    tTarget target;
    cConsoleVar* alpha = console.AddVar("Alpha", CVAR_INT);
    console.AddVar("beta", CVAR_INT);
    cConsoleVar* gamma = console.AddVar("gamma", CVAR_INT);
    // Case-blind, as the walk compares; a name that only starts alike is another name.
    EXPECT_EQ(console.FindSlot("ALPHA"), alpha);
    EXPECT_EQ(console.FindSlot("alpha"), alpha);
    EXPECT_EQ(console.FindSlot("alph"), nullptr);
    EXPECT_EQ(console.FindSlot("alphaa"), nullptr);
    // Neither an empty nor a null name finds anything.
    EXPECT_EQ(console.FindSlot(""), nullptr);
    EXPECT_EQ(console.FindSlot(nullptr), nullptr);

    // Removing the first moves "gamma" into its place: still found, and removable there.
    console.RemoveSlot(alpha);
    EXPECT_EQ(console.FindSlot("alpha"), nullptr);
    EXPECT_EQ(console.FindSlot("GAMMA"), gamma);
    console.RemoveSlot(gamma);
    EXPECT_EQ(console.FindSlot("gamma"), nullptr);
    EXPECT_EQ(SlotNames(console), (std::vector<std::string>{ "help", "?", "addvar", "delvar", "beta" }));

    // Added again under another spelling, removed by name with the functions beside it.
    cConsoleVar* again = console.AddVar("ALPHA", CVAR_STRING);
    EXPECT_EQ(console.FindSlot("alpha"), again);
    cConsoleFunc* one = console.AddMemberFuncf(0, "alpha", &target, &tTarget::One, CVAR_INT, -1);
    // The variable was added before the function, so the plain lookup returns it; FindFunc still
    // reaches the function by its count.
    EXPECT_EQ(console.FindSlot("Alpha"), again);
    EXPECT_EQ(console.FindFunc("alpha", 1), one);
    console.RemoveSlot("aLPHA");
    EXPECT_EQ(console.FindSlot("alpha"), nullptr);
    EXPECT_EQ(console.FindFunc("alpha", 1), nullptr);

    // Release also drops the built-in commands, so the next variable added lands at position 0.
    console.Release();
    EXPECT_EQ(console.FindSlot("beta"), nullptr);
    EXPECT_EQ(console.FindSlot("help"), nullptr);
    console.AddVar("beta", CVAR_INT);
    EXPECT_EQ(console.FindSlot("BETA"), console.GetSlot(0));
}

// Slots of one name in any mix of adds and removes: the index finds what the walk finds.
TEST(ConsoleRegistry, NameIndexAgreesWithAWalk)
{
    cConsole console;
    tTarget target;
    // Six spellings, but only three names once case is ignored, so slots of the same name pile up
    // quickly.
    const char* const spellings[] = { "cmd", "CMD", "Cmd", "other", "OTHER", "x" };
    // A fixed seed makes every run take the same steps, so a step number in a failure message can
    // be reproduced.
    uint32_t seed = 7;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // shifted away before the remainder is taken.
        return (seed >> 8) % range;
    };
    for (int step = 0; step < 2000; ++step) {
        const char* name = spellings[next(6)];
        switch (next(5)) {
        case 0: console.AddVar(name, CVAR_INT); break;
        case 1: console.AddMemberFuncf(0, name, &target, &tTarget::None, -1); break;
        case 2: console.AddMemberFuncf(0, name, &target, &tTarget::One, CVAR_INT, -1); break;
        case 3:
            // The guard keeps next from dividing by zero on an empty list. Built-in commands may
            // be picked for removal as well.
            if (console.GetSlotCount() > 0)
                console.RemoveSlot(console.GetSlot(int(next(uint32_t(console.GetSlotCount())))));
            break;
        default:
            // Removal by name clears a whole group, so it happens in only about one step in twenty
            // (1/5 times 1/4). More often, the groups would hardly grow.
            if (next(4) == 0)
                console.RemoveSlot(name);
            break;
        }
        // Each spelling is compared after each step, so a failure points at the very change that
        // broke the index. The counts 0 and 1 match None and One.
        for (const char* look : spellings) {
            ASSERT_EQ(console.FindSlot(look), WalkFind(console, look)) << "step " << step << " " << look;
            for (int count = 0; count < 2; ++count)
                ASSERT_EQ(console.FindFunc(look, count), WalkFindFunc(console, look, count))
                    << "step " << step << " " << look << " " << count;
        }
    }
}

TEST(ConsoleRegistry, AddVarReusesAVariableOfAnyType)
{
    cConsole console;
    cConsoleVar* var = console.AddVar("v", CVAR_STRING, "text");
    // Asking for an int returns the existing string variable with its text untouched, as no link
    // is involved.
    EXPECT_EQ(console.AddVar("v", CVAR_INT, "5"), var);
    EXPECT_STREQ(var->GetString(), "text");
    cConsoleVar* num = console.AddVar("n", CVAR_INT, "9");
    // The last argument is a new upper limit. The value 9 is brought down to 4, and the new
    // default "1" does not replace it.
    EXPECT_EQ(console.AddVar("n", CVAR_INT, "1", nullptr, nullptr, "4"), num);
    EXPECT_FLOAT_EQ(num->GetNumber(), 4.0f);
    // An unknown type gives null and leaves no slot behind.
    EXPECT_EQ(console.AddVar("bad", 8), nullptr);
    EXPECT_EQ(console.FindSlot("bad"), nullptr);
}

// A link always meets a variable of its own type: a declared variable of another
// type is replaced, one the program registered keeps its type and takes no link.
TEST(ConsoleRegistry, LinkNeverMeetsAnotherType)
{
    test::cConsoleLog log;
    cConsole console;
    console.RealExec("addvar v string; v 'abc'");
    int linked = -1;
    // The variable declared by addvar is a string, so it gives way to a new int one. Its text
    // 'abc' is lost and the default 3 reaches the link.
    cConsoleVar* var = console.AddVar("v", CVAR_INT, "3", &linked);
    EXPECT_EQ(linked, 3);
    char type[8];
    var->GetTypeName(type);
    EXPECT_STREQ(type, "int");

    console.AddVar("s", CVAR_STRING, "keep");
    float other = 1.5f;
    // This one was registered by the program, so the string stays. The float keeps 1.5, neither
    // linked nor set to the default 2.
    cConsoleVar* s = console.AddVar("s", CVAR_FLOAT, "2", &other);
    EXPECT_STREQ(s->GetString(), "keep");
    EXPECT_FLOAT_EQ(other, 1.5f);
}

TEST(ConsoleRegistry, AddvarAndDelvarCommands)
{
    test::cConsoleLog log;
    cConsole console;
    // The refusals are read from the view's lines, so the view has to exist before the commands
    // run.
    cConsoleView* view = console.PreallocView();
    console.RealExec("addvar fresh int");
    ASSERT_NE(console.FindSlot("fresh"), nullptr);
    console.RealExec("delvar fresh");
    EXPECT_EQ(console.FindSlot("fresh"), nullptr);

    console.RealExec("addvar q badtype");
    console.RealExec("delvar nothing");
    // The built-in help is a function, so delvar does not find a variable of that name.
    console.RealExec("delvar help");

    // Code holds the pointer to what it registered: "delvar" leaves it.
    int linked = 0;
    cConsoleVar* owned = console.AddVar("owned", CVAR_INT, "1", &linked);
    console.RealExec("delvar owned");
    EXPECT_EQ(console.FindSlot("owned"), owned);
    // Declared first, registered by code later: the code's now.
    console.RealExec("addvar later int");
    console.AddVar("later", CVAR_INT, "2");
    console.RealExec("delvar later");
    EXPECT_NE(console.FindSlot("later"), nullptr);
    // Setting the variable still changes the linked int, which shows that the refused delvar left
    // the link working.
    owned->Scan("4");
    EXPECT_EQ(linked, 4);

    const std::vector<std::string> lines = test::ViewLines(view);
    // Five commands were refused: addvar with a bad type, and delvar for nothing, help, owned and
    // later.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Could not add variable!\n");
    EXPECT_EQ(lines[1], "Variable nothing doesn't exist!\n");
    EXPECT_EQ(lines[2], "Variable help doesn't exist!\n");
    EXPECT_EQ(view->GetFirstLine()->m_dwColour, view->GetErrorColour());
}

TEST(ConsoleRegistry, VariableQuerySkipsFunctions)
{
    cConsole console;
    tTarget target;
    console.AddVar("a", CVAR_INT);
    console.AddMemberFunc("f", &target, &tTarget::None, -1);
    console.AddVar("b", CVAR_INT);
    std::vector<std::string> names;
    // The position of the query is kept in the console, so BeginVarQuery must come before the
    // first GetNextVar. A null ends the loop; the built-in commands are functions and are passed
    // over like f.
    console.BeginVarQuery();
    while (cConsoleVar* var = console.GetNextVar())
        names.push_back(var->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{ "a", "b" }));
}

TEST(ConsoleRegistry, HelpListsVisibleSlots)
{
    cConsole console;
    cConsoleView* view = console.PreallocView();
    console.AddVar(SLOT_HIDDEN, "hidden", CVAR_INT);
    console.AddVar(SLOT_DEVELOPER, "devonly", CVAR_INT);
    // Eight long names make the variable list break into rows, here four names each.
    for (int i = 0; i < 8; ++i)
        console.AddVar(("variable_number_" + std::to_string(i)).c_str(), CVAR_INT);
    console.RealExec("help");
    const std::vector<std::string> lines = test::ViewLines(view);
    // Neither "hidden" nor "devonly" may appear. Functions are listed one per line with their
    // parameters, variables by name only.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Help :",
                         "*********************************",
                         "FUNCTIONS:\n",
                         " help - (no params)",
                         " ? - (no params)",
                         " addvar - string, string",
                         " delvar - string",
                         "VARIABLES:\n",
                         " variable_number_0 variable_number_1 variable_number_2 variable_number_3",
                         " variable_number_4 variable_number_5 variable_number_6 variable_number_7",
                     }));
}
