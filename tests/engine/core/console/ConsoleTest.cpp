/*
 * Runs command lines through the console and checks values, messages and return codes. RealExec
 * executes a line at once, split at semicolons, while Exec queues it for Update, which runs a
 * limited number per frame in order. A line can be restricted, by a leading % or by Exec's second
 * argument, and then reaches only what a plain user may see and change. The later tests follow
 * printed text into the view and the open text window. View factory and text window are static or
 * global, so tests that set them also reset them.
 */
#include "engine/core/console/Console.h"

#include <gtest/gtest.h>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/console/ConsoleWnd.h"
#include "support/ConsoleLog.h"

namespace {

struct tCounter
{
    // Only Queue uses this pointer, so a test that does not register Queue may leave it null.
    cConsole* console = nullptr;
    std::vector<std::string> calls;
    void One(int a) { calls.push_back("one " + std::to_string(a)); }
    void Two(int a, int b) { calls.push_back("two " + std::to_string(a) + " " + std::to_string(b)); }
    void Queue() { console->Exec("one 9", 0); }
};

// A console whose "one" records its number and whose "queue" queues "one 9" as it runs.
struct tQueueingConsole
{
    tQueueingConsole()
    {
        console.AddMemberFunc("one", &counter, &tCounter::One, CVAR_INT, -1);
        console.AddMemberFunc("queue", &counter, &tCounter::Queue, -1);
    }
    // Members are built in this order, so console exists when counter takes its address, and both
    // exist when the constructor body registers the commands.
    test::cConsoleLog log;
    cConsole console;
    tCounter counter{ &console, {} };
};

int Value(cConsole& console, const char* name)
{
    // The slot must exist, as a null from FindSlot would be dereferenced. Fractions are cut off by
    // the cast.
    return int(console.FindSlot(name)->GetNumber());
}

// A view that keeps the name of the shader it was asked for and hands out index 3.
class cNamingView : public cConsoleView
{
public:
    int LoadShader(const char* name) override
    {
        m_Asked = name;
        return 3;
    }
    std::string m_Asked;
};

// SetViewFactory takes a plain function, so the choice of class is made here.
cConsoleView* NewNamingView()
{
    return new cNamingView;
}

} // namespace

TEST(Console, AssignmentSpellingsAllSet)
{
    test::cConsoleLog log;
    cConsole console;
    console.AddVar("a", CVAR_INT, "0");
    for (const char* line : { "a=3", "a = 3", "a 3", "a == 3", "  a= 3", "A 3" }) {
        // Back to 0 first, so that a spelling that sets nothing cannot pass on the value of the
        // previous one.
        console.RealExec("a 0");
        EXPECT_EQ(console.RealExec(line), 1) << line;
        EXPECT_EQ(Value(console, "a"), 3) << line;
    }
}

TEST(Console, SemicolonsSplitEveryPiece)
{
    test::cConsoleLog log;
    cConsole console;
    console.PreallocView();
    console.AddVar("x", CVAR_INT);
    console.AddVar("y", CVAR_INT);
    console.AddVar("s", CVAR_STRING);
    EXPECT_EQ(console.RealExec("x 1;y 2"), 1);
    EXPECT_EQ(Value(console, "x"), 1);
    EXPECT_EQ(Value(console, "y"), 2);

    // The line splits into "s 'a" and "x 7". The first has no closing quote and still yields a;
    // the second runs as its own command.
    console.RealExec("s 'a;x 7'"); // quotes do not protect a semicolon
    EXPECT_STREQ(console.FindSlot("s")->GetString(), "a");
    EXPECT_EQ(Value(console, "x"), 7);

    log.Clear();
    // The empty piece after the semicolon is reported as an unknown symbol, yet the split line as
    // a whole returns 1.
    EXPECT_EQ(console.RealExec("x 2;"), 1);
    EXPECT_TRUE(log.Has("symbol '' not found!"));
    EXPECT_EQ(console.RealExec(";"), 1);
}

TEST(Console, RestrictedLinesSeeOnlyVisibleSlots)
{
    test::cConsoleLog log;
    cConsole console;
    // Error messages are given only when a view exists, and the checks below read them.
    console.PreallocView();
    int dev = 1, ro = 1;
    console.AddVar(SLOT_DEVELOPER, "dev", CVAR_INT, "1", &dev);
    console.AddVar(SLOT_READONLY, "ro", CVAR_INT, "1", &ro);
    console.AddVar("open", CVAR_INT);

    // The % restricts the line. A developer variable is then reported as not found, so the message
    // does not give away that it exists.
    EXPECT_EQ(console.RealExec("%dev 5"), 0);
    EXPECT_TRUE(log.Has("symbol 'dev' not found!"));
    EXPECT_EQ(dev, 1);
    EXPECT_EQ(console.RealExec("%ro 5"), 0);
    EXPECT_TRUE(log.Has("variable ro is readonly"));
    EXPECT_EQ(ro, 1);
    // Both pieces of a restricted line are restricted.
    EXPECT_EQ(console.RealExec("%open 4;ro 6"), 1);
    EXPECT_EQ(Value(console, "open"), 4);
    EXPECT_EQ(ro, 1);
    // A hidden variable's value is not copied by naming it either.
    console.RealExec("%open dev");
    EXPECT_EQ(Value(console, "open"), 4);

    // Without the % the line may change even a read-only variable.
    EXPECT_EQ(console.RealExec("ro 5"), 1);
    EXPECT_EQ(ro, 5);
    console.SetMode(CONSOLE_DEVELOPER);
    EXPECT_EQ(console.RealExec("%dev 5"), 1);
    EXPECT_EQ(dev, 5);
}

TEST(Console, FailuresAreSilentWithoutView)
{
    test::cConsoleLog log;
    cConsole console;
    // The return value still tells of the failure; only the messages are missing when there is no
    // view.
    EXPECT_EQ(console.RealExec("nothing 1"), 0);
    EXPECT_EQ(console.RealExec("help 1"), 0);
    EXPECT_FALSE(log.Has("not found"));
    EXPECT_FALSE(log.Has("invalid number"));
}

TEST(Console, FunctionChosenByArgumentCount)
{
    test::cConsoleLog log;
    cConsole console;
    console.PreallocView();
    tCounter counter;
    console.AddMemberFuncf(0, "f", &counter, &tCounter::One, CVAR_INT, -1);
    console.AddMemberFuncf(0, "f", &counter, &tCounter::Two, CVAR_INT, CVAR_INT, -1);
    EXPECT_EQ(console.RealExec("f 1"), 1);
    // Extra spaces between and after the arguments do not count as parameters, so this is a call
    // with two.
    EXPECT_EQ(console.RealExec("f 1   2 "), 1);
    EXPECT_EQ(counter.calls, (std::vector<std::string>{ "one 1", "two 1 2" }));
    // No "f" takes three parameters, so nothing is called and the message names the counts that
    // exist.
    EXPECT_EQ(console.RealExec("f 1 2 3"), 0);
    EXPECT_TRUE(log.Has("invalid number of parameters (3) in function call : f\n"));
    EXPECT_TRUE(log.Has("there is a 'f' function expecting 1 parameters\n"));
}

TEST(Console, ShowsAVariable)
{
    test::cConsoleLog log;
    cConsole console;
    cConsoleView* view = console.PreallocView();
    // The percent signs in value and comment must come out as they are, which fails if the text is
    // used as a format string.
    cConsoleVar* var = console.AddVar("pct", CVAR_STRING, "50%s");
    var->SetComment("a 100% comment");
    console.AddVar("lo", CVAR_INT, "3", nullptr, "1");
    console.AddVar("rg", CVAR_INT, "3", nullptr, "1", "9");
    EXPECT_EQ(console.RealExec("pct"), 1);
    // An equals sign with nothing after it shows the variable, just like the bare name.
    EXPECT_EQ(console.RealExec("lo ="), 1);
    EXPECT_EQ(console.RealExec("rg"), 1);
    EXPECT_EQ(test::ViewLines(view), (std::vector<std::string>{
                                         "pct = '50%s' Default value is '50%s'",
                                         "Info:",
                                         "a 100% comment",
                                         "lo = 3 Default value is 3",
                                         "   Range of values: greater or equal to 1",
                                         "rg = 3 Default value is 3",
                                         "   Range of values: 1 ... 9",
                                     }));
}

TEST(Console, NamingAVariableCopiesItsValue)
{
    test::cConsoleLog log;
    cConsole console;
    console.AddVar("a", CVAR_INT);
    console.AddVar("b", CVAR_INT, "7");
    console.AddVar("s", CVAR_STRING);
    console.AddVar("t", CVAR_STRING, "'two words'");
    // An argument that names a variable stands for its value, so a becomes 7. Further down, hello
    // names nothing and is taken as text.
    console.RealExec("a b");
    EXPECT_EQ(Value(console, "a"), 7);
    console.RealExec("s t");
    EXPECT_STREQ(console.FindSlot("s")->GetString(), "two words");
    console.RealExec("s hello");
    EXPECT_STREQ(console.FindSlot("s")->GetString(), "hello");
}

TEST(Console, LatchedVariableWaitsForLatch)
{
    test::cConsoleLog log;
    cConsole console;
    cConsoleVar* var = console.AddVar("lat", CVAR_INT, "1");
    // With both flags set, a new value is held back until Latch applies it. After that the wait is
    // over, and 5 takes effect at once.
    var->AddFlags(SLOT_LATCH_PENDING | SLOT_LATCHED);
    console.RealExec("lat 3");
    EXPECT_EQ(Value(console, "lat"), 1);
    console.Latch();
    EXPECT_EQ(Value(console, "lat"), 3);
    console.RealExec("lat 5");
    EXPECT_EQ(Value(console, "lat"), 5);
}

// A frame runs 32 queued lines; the lines beyond wait for the next frames, in order.
TEST(Console, LinesBeyondTheQueueWaitForTheNextUpdate)
{
    test::cConsoleLog log;
    cConsole console;
    tCounter counter;
    console.AddMemberFunc("one", &counter, &tCounter::One, CVAR_INT, -1);
    std::vector<std::string> expected;
    for (int i = 0; i < 100; ++i) {
        // Restricted and unrestricted lines alternate, and both kinds must keep one common order.
        EXPECT_EQ(console.Exec(("one " + std::to_string(i)).c_str(), i % 2), 1) << i;
        expected.push_back("one " + std::to_string(i));
    }
    EXPECT_FALSE(console.HasQueueRoom());
    // Three updates run 32 lines each, the fourth runs the remaining 4, and the fifth finds
    // nothing left to run.
    for (const size_t ran : { 32u, 64u, 96u, 100u, 100u }) {
        console.Update();
        EXPECT_EQ(counter.calls, std::vector<std::string>(expected.begin(), expected.begin() + long(ran)));
    }
    EXPECT_TRUE(console.HasQueueRoom());
    EXPECT_FALSE(log.Has("overflow"));
}

TEST(Console, LineQueuedByARunningLineWaitsBehindTheWaitingOnes)
{
    tQueueingConsole queueing;
    cConsole& console = queueing.console;
    tCounter& counter = queueing.counter;
    // The 31 lines and "queue" fill the 32 of the first frame, so "one 1" must wait. The "one 9"
    // queued during that frame goes behind it and may not overtake.
    for (int i = 0; i < 31; ++i)
        console.Exec("one 0", 0);
    console.Exec("queue", 0);
    console.Exec("one 1", 0);
    console.Update();
    EXPECT_EQ(counter.calls.size(), 31u);
    counter.calls.clear();
    console.Update();
    EXPECT_EQ(counter.calls, (std::vector<std::string>{ "one 1", "one 9" }));
}

// Only a line that does not fit one entry is refused: a cut line could mean something else.
TEST(Console, LineLongerThanAnEntryIsRefused)
{
    test::cConsoleLog log;
    cConsole console;
    console.AddVar("n", CVAR_INT);
    // 127 characters and the restriction mark do not fit a 128-character entry.
    const std::string longLine = "n 1" + std::string(124, ' ');
    EXPECT_EQ(console.Exec(longLine.c_str(), 0), 1);
    EXPECT_EQ(console.Exec(longLine.c_str(), 1), 0);
    EXPECT_TRUE(log.Has("command buffer overflow\n"));
    EXPECT_TRUE(log.Has("ignored : '" + longLine + "'\n"));
    log.Clear();
    EXPECT_EQ(console.Exec(std::string(300, 'x').c_str(), 0), 0);
    EXPECT_TRUE(log.Has("command buffer overflow\n"));
    // Only the accepted unrestricted line runs, and it sets n to 1.
    console.Update();
    EXPECT_EQ(Value(console, "n"), 1);
}

TEST(Console, LinesQueuedWhileRunningRunInTheSamePass)
{
    tQueueingConsole queueing;
    cConsole& console = queueing.console;
    tCounter& counter = queueing.counter;
    // Two lines leave room in the frame, so the "one 9" added during the pass runs in the same
    // Update, after "one 1". The second Update shows that it does not run twice.
    console.Exec("queue", 1);
    console.Exec("one 1", 0);
    console.Update();
    EXPECT_EQ(counter.calls, (std::vector<std::string>{ "one 1", "one 9" }));
    counter.calls.clear();
    console.Update();
    EXPECT_TRUE(counter.calls.empty());
}

// A dedicated server turns renderer and sound off before they register their
// variables: declared first, the later registration takes the value.
TEST(Console, DeclaredVariableGivesItsValueToTheLaterRegistration)
{
    test::cConsoleLog log;
    cConsole console;
    console.RealExec("addvar r_api int; r_api 0; addvar snd_usesound int; snd_usesound 0");
    // Starting from -1 shows that registration really writes to the links: 0 must come from the
    // declared variables, as both defaults are 1.
    int api = -1, sound = -1;
    console.AddVar("r_api", CVAR_INT, "1", &api, "0", "2");
    console.AddVar("snd_usesound", CVAR_INT, "1", &sound);
    EXPECT_EQ(api, 0);
    EXPECT_EQ(sound, 0);
}

TEST(Console, PrintNeedsAView)
{
    cConsole console;
    // Without a view the text is dropped and 0 is returned; otherwise the result is the number of
    // characters, 2 for "5%".
    EXPECT_EQ(console.Print("x"), 0);
    cConsoleView* view = console.PreallocView();
    EXPECT_EQ(console.PreallocView(), view);
    EXPECT_EQ(console.Print("%d%%", 5), 2);
    EXPECT_EQ(console.Printc(0xFF00FF00, "c"), 1);
    EXPECT_EQ(test::ViewLines(view), (std::vector<std::string>{ "5%", "c" }));
    console.CreateView(0, 0, 640, 320);
    EXPECT_EQ(view->GetShader(), -1); // no shader manager: the plain background
    console.Release();
    // The view object can still be asked after Release, but its lines are gone, as are the slots.
    EXPECT_EQ(view->GetLineCount(), 0);
    EXPECT_EQ(console.GetSlotCount(), 0);
}

TEST(Console, TheViewFactoryMakesTheViewThatNamesItsShader)
{
    const cConsole::tViewFactory previous = cConsole::GetViewFactory();
    cConsole::SetViewFactory(nullptr);
    {
        cConsole plain;
        plain.CreateView(0, 0, 640, 320);
        const cConsoleView* plainView = plain.GetView();
        // typeid on the dereferenced pointer gives the class of the actual object, so this tells
        // the plain view from a derived one.
        EXPECT_EQ(typeid(*plainView), typeid(cConsoleView));
        EXPECT_EQ(plainView->GetShader(), -1);
    }
    cConsole::SetViewFactory(&NewNamingView);
    cConsole console;
    cConsoleView* view = console.PreallocView();
    // The view is already made, so the factory can be put back here, before an ASSERT could leave
    // the test early.
    cConsole::SetViewFactory(previous);
    ASSERT_EQ(typeid(*view), typeid(cNamingView));
    console.Print("before");
    // CreateView keeps the view made earlier, with its line "before", and only now asks it for the
    // shader.
    console.CreateView(0, 0, 640, 320);
    EXPECT_EQ(console.GetView(), view);
    EXPECT_EQ(static_cast<cNamingView*>(view)->m_Asked, "ConsoleShader");
    EXPECT_EQ(view->GetShader(), 3);
    EXPECT_EQ(test::ViewLines(view), (std::vector<std::string>{ "before", "Console ready..." }));
}

// A dedicated server never draws the view: what the console prints also reaches the open
// text console, once a line, while the log reaches it by itself.
TEST(Console, PrintsReachAnOpenTextConsole)
{
    test::cConsoleLog log;
    cConsole console;
    cConsoleView* view = console.PreallocView();
    console.AddVar("shown", CVAR_INT, "4");
    // The same commands run twice, first with no text window and then with one, so the window is
    // the only difference.
    const auto printed = [&console] {
        testing::internal::CaptureStdout();
        console.RealExec("help");
        console.RealExec("shown");
        console.Printc(0xFFFFFFFF, "version %d.%d", 1, 0);
        console.RealExec("delvar nothing");
        return testing::internal::GetCapturedStdout();
    };
    // With no window open, the text goes to the view alone and standard output stays empty.
    EXPECT_EQ(printed(), "");

    g_pConsoleWnd = new cConsoleWnd;
    g_pConsoleWnd->Init();
    const std::string out = printed();
    // The window is closed and its pointer cleared before the checks, so later tests start without
    // one.
    delete g_pConsoleWnd;
    g_pConsoleWnd = nullptr;
    // Lines that already end in a newline, such as "FUNCTIONS:", must not get a second one, while
    // the others have one added.
    EXPECT_EQ(out, "Help :\n"
                   "*********************************\n"
                   "FUNCTIONS:\n"
                   " help - (no params)\n"
                   " ? - (no params)\n"
                   " addvar - string, string\n"
                   " delvar - string\n"
                   "VARIABLES:\n"
                   " shown\n"
                   "shown = 4 Default value is 4\n"
                   "version 1.0\n"
                   "Variable nothing doesn't exist!\n");
    // The view keeps its lines as before.
    const std::vector<std::string> lines = test::ViewLines(view);
    // Each run puts 12 lines into the view: nine from help, then one each from shown, Printc and
    // delvar.
    ASSERT_EQ(lines.size(), 2 * 12u);
    EXPECT_EQ(lines.back(), "Variable nothing doesn't exist!\n");
}
