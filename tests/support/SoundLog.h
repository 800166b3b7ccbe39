#pragma once
// The sound tests' fixture: headless audio, and the sound channels written to a
// log file of the test's own with their prefixes ("[DS      ] ..."), as the
// game's log shows them.

#include <string>
#include <vector>

#include "support/DebugFixture.h"
#include "support/HeadlessAudio.h"

namespace test {

class cSoundTest : public cDebugTest
{
protected:
    void SetUp() override
    {
        cDebugTest::SetUp();
        UseHeadlessAudio();
        const struct { int id; const char* name; } channels[] = {
            { CH_SYSTEM, "SYSTEM" }, { CH_SOUND, "SOUND" }, { CH_DS, "DS" }, { CH_CONSOLE, "CONSOLE" },
        };
        for (const auto& channel : channels) {
            cDebugSystem::AddChannel(channel.id, channel.name);
            cDebugSystem::OpenChannel(channel.id, OUT_LOGFILE);
        }
    }
    void TearDown() override
    {
        unsetenv("TOLVAR_AUDIO");
        cDebugTest::TearDown();
    }

    // The number of times the text stands in the log.
    int Count(const std::string& text) const
    {
        const std::string log = Log();
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }
    // True when each text stands in the log after the one before it.
    bool InOrder(const std::vector<std::string>& texts) const
    {
        const std::string log = Log();
        size_t at = 0;
        for (const std::string& text : texts) {
            at = log.find(text, at);
            if (at == std::string::npos)
                return false;
            at += text.size();
        }
        return true;
    }
};

} // namespace test
