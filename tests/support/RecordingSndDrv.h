/*
 * Stands in for a device below the sound classes, keeping a text log beside a small model of its
 * sounds. Overrides pass their text through Note into m_Calls, which tests read with Calls and
 * Count. Handles, waves and playing sounds are kept apart from the log, and SoundState and Get
 * answer from them. A test steers the answers by filling m_Lengths, m_Failing and m_fPlayPosition.
 * Init and Get leave no text.
 */
#pragma once
// A sound driver that writes down every call the sound classes make, one text
// a call ("Set(0,21,0)", "SetIDV3(0,22)", "Play(0,0)"), and answers as a small
// device would: handles count up from 0, a wave lasts what the test says (2 s
// unless told), a sound plays from Play to Stop.

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/sound/SndDrv.h"

namespace test {

class cRecordingSndDrv : public cSndDrv
{
public:
    using cSndDrv::Get;
    using cSndDrv::LoadEnvironment;
    using cSndDrv::PrecacheSample;

    int Init(void*) override { return 1; }
    int NewSound(const char* waveName, int priority, int use3D, int hrtf) override
    {
        // A null name becomes the empty string, since std::string can't be built from a null
        // pointer.
        const std::string name = waveName ? waveName : "";
        Note("NewSound(" + name + ")");
        // A refused wave is already in the log but takes no handle: after handle 0, a refusal
        // gives -1 and the next sound still gets 1.
        if (m_Failing.count(name))
            return -1;
        m_Waves[m_nNext] = name;
        return m_nNext++;
    }
    int NewStreamingSound(const char* waveName, int use3D, int hrtf) override
    {
        Note(std::string("NewStreamingSound(") + (waveName ? waveName : "") + ")");
        m_Waves[m_nNext] = waveName ? waveName : "";
        return m_nNext++;
    }
    float PrecacheSample(const char* waveName, int use3D) override
    {
        Note(std::string("PrecacheSample(") + (waveName ? waveName : "") + ")");
        return Length(waveName ? waveName : "");
    }
    void ReleaseSample(const char* waveName) override { Note(std::string("ReleaseSample(") + (waveName ? waveName : "") + ")"); }
    int Play(int sound, int rewind) override
    {
        Note(Call("Play", sound, rewind));
        m_Playing.insert(sound);
        return 1;
    }
    int Stop(int sound) override
    {
        Note(Call("Stop", sound));
        m_Playing.erase(sound);
        return 1;
    }
    int SoundState(int sound) override
    {
        Note(Call("SoundState", sound));
        return m_Playing.count(sound) ? SNDSTATE_PLAYING : 0;
    }
    void ReleaseSound(int sound) override
    {
        Note(Call("ReleaseSound", sound));
        m_Playing.erase(sound);
        m_Waves.erase(sound);
    }
    // Note returns nothing, so the comma operator supplies the 1 that reports success.
    int SetDV3(int id, const tVect3* value) override { return Note(Call("SetDV3", id)), 1; }
    int SetDF(int id, float value) override { return Note("SetDF(" + std::to_string(id) + "," + Number(value) + ")"), 1; }
    int SetIDV3(int sound, int id, const tVect3* value) override
    {
        // The vector is copied through the pointer, so value must not be null here; SetDV3 never
        // reads its own.
        m_Vectors[{ sound, id }] = *value;
        return Note(Call("SetIDV3", sound, id)), 1;
    }
    int Set(int sound, int id, float value) override
    {
        m_Values[{ sound, id }] = value;
        return Note("Set(" + std::to_string(sound) + "," + std::to_string(id) + "," + Number(value) + ")"), 1;
    }
    int Get(int sound, int id, float* out) override
    {
        // Id 6 answers with the wave's length while the handle is live, and id 21 with the one
        // play position shared by all sounds. Otherwise *out stays as the caller left it, though
        // the result is still 1. Values stored by Set are not read back here, only by Value.
        if (id == 6 && m_Waves.count(sound))
            *out = Length(m_Waves[sound]);
        else if (id == 21)
            *out = m_fPlayPosition;
        return 1;
    }
    int LoadEnvironment(const char* presetName) override
    {
        Note(std::string("LoadEnvironment(") + (presetName ? presetName : "") + ")");
        return m_nNextPreset++;
    }
    void DeleteEnvironment(int preset) override { Note(Call("DeleteEnvironment", preset)); }

    // The calls so far whose text begins with the prefix given ("" for all).
    std::vector<std::string> Calls(const std::string& prefix = "") const
    {
        std::vector<std::string> calls;
        // The match is on plain text: "Set(" leaves out "SetIDV3(0,22)", while "Set" takes both,
        // and "Stop(1" also finds "Stop(12)".
        for (const std::string& call : m_Calls)
            if (call.compare(0, prefix.size(), prefix) == 0)
                calls.push_back(call);
        return calls;
    }
    int Count(const std::string& prefix) const { return int(Calls(prefix).size()); }
    // Empties the log alone; handles, playing sounds and stored values carry on.
    void Forget() { m_Calls.clear(); }
    float Value(int sound, int id) const
    {
        const auto found = m_Values.find({ sound, id });
        // -12345 marks a value that was never set, so a stored 0 can be told from none.
        return found == m_Values.end() ? -12345.0f : found->second;
    }
    float Length(const std::string& wave) const
    {
        const auto found = m_Lengths.find(wave);
        return found == m_Lengths.end() ? 2.0f : found->second;
    }

    std::vector<std::string> m_Calls;
    std::map<std::string, float> m_Lengths;  // seconds by wave name
    std::set<std::string> m_Failing;         // waves NewSound refuses
    std::map<int, std::string> m_Waves;      // the wave of each live sound
    std::set<int> m_Playing;
    std::map<std::pair<int, int>, float> m_Values;
    std::map<std::pair<int, int>, tVect3> m_Vectors;
    float m_fPlayPosition = 0.0f;
    int m_nNext = 0;
    int m_nNextPreset = 0;

private:
    void Note(const std::string& call) { m_Calls.push_back(call); }
    static std::string Number(float value)
    {
        char text[32];
        // %g drops trailing zeros and keeps six significant digits, so 1.0f reads "1" and 0.5f
        // reads "0.5"; expected texts must be written that way.
        snprintf(text, sizeof(text), "%g", double(value));
        return text;
    }
    static std::string Call(const char* name, int first) { return std::string(name) + "(" + std::to_string(first) + ")"; }
    static std::string Call(const char* name, int first, int second)
    {
        return std::string(name) + "(" + std::to_string(first) + "," + std::to_string(second) + ")";
    }
};

} // namespace test
