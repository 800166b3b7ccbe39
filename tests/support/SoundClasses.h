#pragma once
// The fixture of the sound classes' tests: a sound manager on a recording
// driver and a hand-driven clock, installed as the classes' manager, with
// prototypes built in code, sources in its handle table, refresh passes
// driven by hand, and a fake level.
// The fake level is a row of leaves 10 units wide along x from 0; each leaf
// has the zone its test gives, and a wall at an x blocks every segment across it.
// Its sound records are the test's, in as many zones as it says.

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/sound/SndLevel.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SndProperty.h"
#include "engine/sound/Sound.h"
#include "engine/sound/Source.h"
#include "support/FakeClock.h"
#include "support/RecordingSndDrv.h"
#include "support/SoundLog.h"

namespace test {

struct tFakeSoundLevel
{
    struct tRecord
    {
        int32_t m_nZone;
        int32_t m_nKind;
        std::string m_Name;
        tVect3 m_vPosition;
    };

    std::vector<int> m_LeafZones;  // by leaf
    std::vector<float> m_Walls;    // x of each wall
    int m_nLeafQueries = 0;
    int m_nSegmentQueries = 0;
    int m_nZones = 0;
    std::vector<tRecord> m_Records;

    cBspTree* AsLevel() { return reinterpret_cast<cBspTree*>(this); }
    static tFakeSoundLevel& Of(cBspTree* level) { return *reinterpret_cast<tFakeSoundLevel*>(level); }

    static const tSndLevelQueries* Queries()
    {
        static const tSndLevelQueries queries = {
            [](cBspTree* level, const tVect3& point) {
                tFakeSoundLevel& fake = Of(level);
                ++fake.m_nLeafQueries;
                const int leaf = point.x >= 0.0f ? int(point.x / 10.0f) : -1;
                return leaf < int(fake.m_LeafZones.size()) ? leaf : -1;
            },
            [](cBspTree* level, int leaf) { return Of(level).m_LeafZones[size_t(leaf)]; },
            [](cBspTree* level, const tVect3& from, const tVect3& to, int mask) {
                tFakeSoundLevel& fake = Of(level);
                ++fake.m_nSegmentQueries;
                for (const float wall : fake.m_Walls)
                    if ((from.x - wall) * (to.x - wall) < 0.0f)
                        return 0;
                return 1;
            },
            [](cBspTree* level) { return Of(level).m_nZones; },
            [](cBspTree* level) { return int(Of(level).m_Records.size()); },
            [](cBspTree* level, int index, tSndLevelRecord* out) {
                tFakeSoundLevel& fake = Of(level);
                if (index < 0 || size_t(index) >= fake.m_Records.size())
                    return false;
                tRecord& record = fake.m_Records[size_t(index)];
                *out = tSndLevelRecord{ &record.m_nZone, record.m_nKind, record.m_Name.c_str(), record.m_vPosition };
                return true;
            },
        };
        return &queries;
    }
};

// A task; a second argument makes it ranged.
inline tSoundTask Task(int opcode, float first = 0.0f, float second = NAN)
{
    tSoundTask task;
    task.m_nOpcode = opcode;
    task.m_fFirst = first;
    if (!std::isnan(second)) {
        task.m_fSecond = second;
        task.m_bRange = 1;
    }
    return task;
}

class cSoundClassesTest : public cSoundTest
{
protected:
    void SetUp() override
    {
        cSoundTest::SetUp();
        SetSndDeviceFactory([]() -> cSndDrv* { return new cRecordingSndDrv; });
        m_pPrevious = g_pSndManagerImpl;
        m_pManager = new cSndManager;
        g_pSndManagerImpl = m_pManager;
        m_pManager->Init(nullptr);
        m_pManager->m_lastRefresh = m_pManager->m_now = m_pManager->GetTime();
        Driver().Forget();
    }
    void TearDown() override
    {
        delete m_pManager;
        g_pSndManagerImpl = m_pPrevious;
        SetSndDeviceFactory(nullptr);
        SetSndLevelQueries(nullptr);
        cSoundTest::TearDown();
    }

    cSndManager& Manager() { return *m_pManager; }
    cRecordingSndDrv& Driver() { return *static_cast<cRecordingSndDrv*>(m_pManager->m_pDriver); }

    // A prototype in the manager's table with samples of the waves "w0" ...,
    // each with the flags given and the length the driver answers.
    cSound* Prototype(const char* name, int samples, uint32_t flags = 0)
    {
        auto* sound = new cSound(name, Manager().GetTime());
        for (int k = 0; k < samples; ++k) {
            auto* sample = new cSound::cSoundSample;
            const std::string wave = "w" + std::to_string(k);
            sample->m_pszWaveName = sstrdup(wave.c_str());
            sample->m_dwFlags = flags;
            sample->m_fLength = Driver().Length(wave);
            sound->m_samples[k] = sample;
        }
        sound->m_nSamples = int8_t(samples);
        sound->m_nIndex = Manager().m_sound.FindFree();
        Manager().m_sound[sound->m_nIndex] = sound;
        return sound;
    }
    static void Procedure(cSound* sound, int procedure, std::initializer_list<tSoundTask> tasks)
    {
        sound->SetProcedure(procedure, tasks.begin(), int(tasks.size()));
    }
    // A source of the prototype under the lowest free handle, or null.
    cSource* Source(cSound* sound)
    {
        cSource* source = sound->NewSource(0);
        if (source)
            Manager().m_source[Manager().m_source.FindFree()] = source;
        return source;
    }
    int HandleOf(const cSoundObject* object)
    {
        for (int handle = 0; handle < Manager().m_source.GetCount(); ++handle)
            if (Manager().m_source[handle] == object)
                return handle;
        return -1;
    }
    // A listener in the first free slot, at the position given.
    cSoundObject* Listener(const tVect3& position)
    {
        const int handle = Manager().NewListener();
        Manager().Set_tVect3(handle, SNDPROP_POSITION, position);
        return Manager().m_source[handle];
    }
    void UseLevel(tFakeSoundLevel& level)
    {
        SetSndLevelQueries(tFakeSoundLevel::Queries());
        Manager().m_pBsp = level.AsLevel();
    }

    // One refresh pass after the milliseconds given: every entry from the highest handle down.
    void Pass(uint32_t milliseconds = 50)
    {
        m_Clock.Advance(milliseconds);
        cSndManager& manager = Manager();
        manager.m_now = manager.GetTime();
        const float dt = manager.m_now - manager.m_lastRefresh;
        for (int handle = manager.m_source.GetCount() - 1; handle >= 0; --handle)
            if (manager.m_source[handle])
                manager.m_source[handle]->Refresh(dt);
        manager.m_listenerMoved = 0;
        manager.m_lastRefresh = manager.m_now;
    }

    cFakeSleepScope m_Clock;
    cSndManager* m_pManager = nullptr;
    cSndManager* m_pPrevious = nullptr;
};

} // namespace test
