/*
 * Checks how the debug system runs its list of shutdown records: newest first, once per registered
 * function, and onwards after a record that fails. The callbacks append a letter to one shared
 * string, so after a run that string spells the order of the calls, and the log text is compared
 * beside it. The list is global and outlives a single case, which is why the fixture drains it
 * before its own setup.
 */
#include "support/DebugFixture.h"

#include <regex>

namespace {

class Shutdown : public test::cDebugTest
{
protected:
    void SetUp() override
    {
        // Records earlier cases left (the input's, the console's) run first: the list holds this case's alone.
        cDebugSystem::RunShutdownFunctions();
        cDebugTest::SetUp();
        AddCoreChannels();
        // Cleared last, because records run by the drain above may still append to it.
        g_ran.clear();
    }

public:
    static std::string g_ran;
};
std::string Shutdown::g_ran;

void DoneA() { Shutdown::g_ran += "A"; }
void DoneB() { Shutdown::g_ran += "B"; }
void DoneC() { Shutdown::g_ran += "C"; }
void DoneFails()
{
    guard(DoneFails);
    // The letter is added before the error, so an F shows that the call took place although it
    // failed.
    Shutdown::g_ran += "F";
    error_exit(CH_SYSTEM, "cannot\n");
    unguard;
}

const char* const s_pszOpen = "[SHUTDOWN] > Shutting Down\n";
const char* const s_pszClose = "[SHUTDOWN] < Shutting Down\n";

} // namespace

TEST_F(Shutdown, RecordsRunNewestFirstAndOnce)
{
    // Records are registered by address, so they are static and stay valid should a run come after
    // the case has returned.
    static tShutdownRecord a = { DoneA, "DoneA", nullptr };
    static tShutdownRecord b = { DoneB, "DoneB", nullptr };
    static tShutdownRecord c = { DoneC, "DoneC", nullptr };
    static tShutdownRecord again = { DoneB, "DoneB again", nullptr };
    cDebugSystem::RegisterShutdownFunction(&a);
    cDebugSystem::RegisterShutdownFunction(&b);
    cDebugSystem::RegisterShutdownFunction(nullptr);
    cDebugSystem::RegisterShutdownFunction(&again);
    cDebugSystem::RegisterShutdownFunction(&c);
    cDebugSystem::RegisterShutdownFunction(&a);
    const std::string registered = Log();
    // Two refusals are expected: `again`, a new record whose function DoneB is already listed, and
    // the second &a. The null registration logs nothing.
    EXPECT_TRUE(std::regex_match(registered, std::regex("(\\[SHUTDOWN\\] The shutdown function with the address "
                                                        "0x[0-9a-f]+ is already registered.\n){2}")))
        << registered;

    cDebugSystem::ClearLogFile();
    cDebugSystem::RunShutdownFunctions();
    EXPECT_EQ(g_ran, "CBA");
    EXPECT_EQ(Log(), std::string(s_pszOpen) + "[SHUTDOWN] call 'DoneC'\n[SHUTDOWN] call 'DoneB'\n"
                         "[SHUTDOWN] call 'DoneA'\n" + s_pszClose);

    // The list is empty afterwards.
    cDebugSystem::ClearLogFile();
    cDebugSystem::RunShutdownFunctions();
    EXPECT_EQ(g_ran, "CBA");
    EXPECT_EQ(Log(), std::string(s_pszOpen) + s_pszClose);
}

TEST_F(Shutdown, AFailingRecordIsReportedAndTheRunGoesOn)
{
    static tShutdownRecord a = { DoneA, "DoneA", nullptr };
    static tShutdownRecord fails = { DoneFails, "DoneFails", nullptr };
    cDebugSystem::RegisterShutdownFunction(&a);
    cDebugSystem::RegisterShutdownFunction(&fails);
    cDebugSystem::RunShutdownFunctions();
    // DoneFails was registered last and so runs first; the A behind its F shows that the error did
    // not end the run.
    EXPECT_EQ(g_ran, "FA");
    EXPECT_TRUE(std::regex_match(Log(), std::regex("\\[SHUTDOWN\\] > Shutting Down\n\\[SHUTDOWN\\] call 'DoneFails'\n"
                                                   "'Error' in file [^\n]* in function 'DoneFails':\n"
                                                   "\\[SYSTEM  \\] cannot\nCaught in function DoneFails\n"
                                                   "\\[SHUTDOWN\\] The shutdown procedure 'DoneFails' with address "
                                                   "0x[0-9a-f]+ failed !\n\\[SHUTDOWN\\] call 'DoneA'\n"
                                                   "\\[SHUTDOWN\\] < Shutting Down\n")))
        << Log();
}
