#pragma once
// A profile manager as the game's one instance, with its script events recorded
// in place of the script classes: each run is noted as "class.event", and a test
// may give an event what the script would do.

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "engine/core/io/ByteStream.h"
#include "engine/core/system/Random.h"
#include "game/module/profile/ProfileManager.h"

namespace test {

class cProfileScope
{
public:
    cProfileScope()
    {
        s_pTest = this;
        m_pfnSaved = cProfileManager::s_pfnExecute;
        cProfileManager::s_pfnExecute = &Execute;
        cProfileManager::ResetGeneralRankings();
        g_pProfileManager = &m_Profile;
    }
    ~cProfileScope()
    {
        g_pProfileManager = nullptr;
        cProfileManager::ResetGeneralRankings();
        cProfileManager::s_pfnExecute = m_pfnSaved;
        s_pTest = nullptr;
    }

    cProfileScope(const cProfileScope&) = delete;
    cProfileScope& operator=(const cProfileScope&) = delete;

    // The body of message 201 (or, without the first two words, 200).
    static void WriteResults(cByteStream& out, int32_t tournament, int32_t lineBreaks, float weight,
                             const std::vector<tCaptureRecord>& fish, bool withHead = true)
    {
        const auto word = [&](uint32_t v) {
            const uint8_t b[4] = { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) };
            out.InternalWrite(4, b);
        };
        if (withHead) {
            word(uint32_t(tournament));
            word(uint32_t(lineBreaks));
        }
        uint32_t bits;
        memcpy(&bits, &weight, 4);
        word(bits);
        word(uint32_t(fish.size()));
        for (const tCaptureRecord& r : fish) {
            uint8_t bytes[CAPTURE_RECORD_SIZE];
            EncodeCapture(r, bytes);
            out.InternalWrite(CAPTURE_RECORD_SIZE, bytes);
        }
        out.Rewind();
    }

    static tCaptureRecord Fish(int species, float weight)
    {
        tCaptureRecord r = {};
        r.m_nTournament = -1;
        r.m_nSpecies = species;
        r.m_fWeight = weight;
        return r;
    }

    cProfileManager m_Profile;
    // Each run as "class.event", marked while the profile-script flag is set.
    std::vector<std::string> m_Runs;
    std::map<std::string, std::function<void()>> m_Scripts;

private:
    static int Execute(const char* className, const char* event)
    {
        const std::string name = std::string(className) + "." + event;
        s_pTest->m_Runs.push_back(name + (g_pProfileManager->m_byProfileScript ? " (profile script)" : ""));
        auto script = s_pTest->m_Scripts.find(name);
        if (script != s_pTest->m_Scripts.end())
            script->second();
        return 1;
    }

    static inline cProfileScope* s_pTest = nullptr;
    int (*m_pfnSaved)(const char*, const char*) = nullptr;
};

class cProfileTest : public ::testing::Test, public cProfileScope
{
};

} // namespace test
