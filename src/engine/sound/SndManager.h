#pragma once
// The one sound manager: the front end of the sound system.
// - InitSound makes it at start-up and runs Init; its shutdown record
//   "DoneSound" destroys it. g_pSndManager (the interface) and
//   g_pSndManagerImpl (the sound classes' view of the same object) are set and
//   cleared together.
// - It owns exactly one driver: at Init it probes the device with a device
//   driver and deletes it, then takes the driver snd_useSound asks for; the
//   null driver stands in whenever sound is off or the device does not open.
//   snd_apply switches drivers, fading the old one out over 0.5 s.
// - The master gain (snd_gain) and the eight gain classes (snd_gainClass0..7)
//   live in fields linked to saved console variables; a value configured
//   before the manager starts survives its registration.
// - Console numbers become integers by truncation toward zero; NaN gives 0 and
//   values beyond the integers saturate.
// - The sound clock counts on through a pause (its lock only remembers a
//   reading), so a fade called while paused ends.
// - Suspend pauses every source and stops the rest at once; the paused ones
//   keep their state, and Resume gives them new driver sounds and lets them
//   go on. A source the game's pause holds gets new sounds but stays paused. A replaced driver takes its sounds and waves along: the records
//   forget its handles and the prototypes its waves.
// - Handles name sources and listeners in one table of 512; prototypes live
//   in a table of 384, built by name from the sound scripts and shared with a
//   reference count. A disposable source is freed in the pass that finds it
//   stopped.
// - Refresh3d refreshes at most 20 times a second unless forced, every entry
//   from the highest handle down, then the driver.
// - SetBSP builds one environment zone per sound zone of the level, with its
//   environment and one ambient source per sound record.

#include <cstdint>

#include "engine/core/containers/List.h"
#include "engine/core/containers/Stack.h"
#include "engine/core/containers/Tab.h"
#include "engine/core/system/Clock.h"
#include "engine/sound/SndManagerBase.h"
#include "engine/sound/Source.h"

class cEnvironmentZone;
class cSndDrv;
class cSound;
struct lua_State;

class cSndManager : public cSndManagerBase
{
public:
    // Properties of Set_global and Get.
    enum eGlobalProperty : int
    {
        GLOBAL_GAIN_CLASS = 2,
        GLOBAL_CLASS_GAIN = 3,
        GLOBAL_MASTER_GAIN = 9,
    };
    static constexpr int kGainClasses = 8;
    // GetData's property of the zone name; the kind of a level record that is its zone's environment.
    static constexpr int kZoneNameProperty = 32;
    static constexpr int kEnvironmentRecord = 1;
    static constexpr float kSuspendFade = 0.5f;

    cSndManager();
    ~cSndManager() override;

    using cSndManagerBase::LoadScript;
    using cSndManagerBase::Stop;

    // Console slots, the device probe (presence, reverb, its master volume,
    // which replaces a configured snd_gain), the driver snd_useSound asks for,
    // the clock and the attenuation table; false only when the script system fails.
    bool Init(void* window) override;
    // Registers the sound console slots, keeping configured values.
    void DeclareProperties();
    void RemoveProperties();
    // Replaces the driver between suspend and resume: the device driver when
    // use is non-zero and it opens, the null driver otherwise; snd_useSound then
    // holds use, the player's choice, and m_useSound which driver plays.
    // Nothing happens when force is 0 and snd_useSound already agrees.
    void UseSound(int use, int force);
    // snd_apply: a new driver only when snd_useSound or snd_useEAX changed.
    void ConsoleApply();
    void Suspend() override;
    void Resume() override;
    void SetMemoryLimitBytes(int bytes) override;
    void BeginPrecache() override;
    void PrecacheSample(const char* waveName, cFile* file) override;
    void EndPrecache() override;
    // snd_Report.
    void Report();
    // Draws nothing without a font or without the application's text output.
    void DebugDraw(cFont* font, const tVect3& position) override;

    int Set_global(int property, float value) override;
    int Get(int property, float* out) override;
    // Answers 1 and writes nothing.
    int Get_tVect3(int handle, int property, tVect3* out) override { return 1; }

    // Seconds of the sound clock.
    float GetTime();
    // Distance from the point to the listener of the first slot; 0 without one.
    float GetDistance(const tVect3& point);
    // The first pool record whose in-use bit is clear, or null.
    cSource::cSample* GetUnusedSample();
    cSource* GetUnusedSource();
    // The next draw of the sound classes' random generator, 0 to 32767.
    int Random();

    // The listener of the first listener slot, or null.
    cSoundObject* GetFirstListener();
    // Destroys the source of the handle in place and frees the handle.
    void FreeSource(int handle);

    // Drops one reference on the prototype; the last deletes it.
    void ReleaseSound(int protoIndex) override;
    bool Play(int handle) override;
    bool Stop(int handle, int immediate) override;
    // Fades the master gain out, then stops every source at once.
    int Stop(float fade) override;
    bool Set_float(int handle, int property, float value) override;
    // Stops and restarts the sound clock (it counts on meanwhile) and pauses or resumes every source.
    int Pause(int on) override;

    // The state "SoundManager" with the keywords, the error handler and the numbers.
    bool InitScriptSystem() override;
    // A script file, run once under its normalised name (slashes, upper case);
    // true when it ran now or before. A missing or failing script is not tried again.
    bool LoadScript(const char* fileName) override;
    bool LoadScript(cFile* file, const char* name, int noNested) override;
    // Closes the state and forgets the scripts run; built prototypes stay.
    void UnloadScripts() override;
    bool LoadEnvironmentScript(const char* fileName) override;
    bool SaveEnvironmentScript(const char* fileName) override;
    // The prototype of that name (letter case aside), built by its sound
    // function on first use; -1 when it cannot be built.
    int LoadSound(const char* soundName) override;
    // _ERRORMESSAGE of the sound state: the failing function, line and message.
    static int s_Lua_Error_Processing(lua_State* L);

    int NewSource(int protoIndex) override;
    int FindSource(int protoIndex) override;
    bool CheckLoaded(int handle) override;
    void DeleteSource(int handle) override;
    int NewListener() override;
    void DeleteListener(int handle) override;
    bool IsPlaying(int handle) override;
    bool Set_tVect3(int handle, int property, const tVect3& value) override;
    bool Get_float(int handle, int property, float* out) override;
    int GetByID(int userId) override;
    bool SourceHasId(int handle, int userId) override;
    bool SourceSetId(int handle, int userId) override;
    int SourceGetId(int handle) override;
    int Set(int id, const void* data, int size) override;
    // Property 32: the name of the first listener's zone, bounded and terminated.
    bool GetData(int property, void* buffer, int size) override;
    // Blocking fades of the master gain; FadeIn restores what FadeOut took, 100 without one.
    void FadeOut(float seconds) override;
    void FadeIn(float seconds) override;
    void ResetClock(float time);
    int Refresh3d(int force) override;
    void SetBSP(cBspTree* level) override;
    void ResetListeners() override;
    void SetEnvParam1(float value) override;
    void SetEnvParam2(float value) override;

    // Script-loading state and the window.
    int32_t m_nScriptState = 0;
    void* m_pWindow = nullptr;
    int32_t m_nScriptLine = 0;
    float m_fScriptScale = 1.0f;
    int32_t m_nCurrentSound = -1;
    lua_State* m_pLuaState = nullptr;
    cList<char*> m_loadedScripts;
    cList<char*> m_envScripts;
    cTab<cSource::cSample> m_sample;
    cTab<cSource> m_sourcePool;
    cTab<cEnvironmentZone*> m_zone;
    cTab<cSoundObject*> m_source;
    cTab<cSound*> m_sound;
    cStack<int> m_buildStack;
    int32_t m_useSound = 1;
    int32_t m_useEAX = 1;
    int32_t m_isSound = 0;
    int32_t m_isEAX = 0;
    int32_t m_listener[4] = { -1, -1, -1, -1 };
    int32_t m_listenerZone = -1;
    int32_t m_listenerMoved = 0;
    tVect3 m_listenerPos{ 0.0f, 0.0f, 0.0f };
    int32_t m_nListeners = 0;
    int32_t m_gainDB = 0;
    int32_t m_gain = 50;
    int32_t m_appliedGain = -1;
    int32_t m_fadeGain = -1;
    int32_t m_curGainClass = 0;
    int32_t m_paused = 0;
    int32_t m_memoryLimit = 8388608;
    cSndDrv* m_pDriver = nullptr;
    int32_t m_mbTable[101] = {};
    float m_now = 0.0f;
    float m_lastRefresh = -1.0f;
    cClock m_clock;
    cBspTree* m_pBsp = nullptr;
    int32_t m_nestedLoading = 1;
    float m_gainClass[kGainClasses];
    uint32_t m_random;

private:
    // The device driver when asked and it opens, the null driver otherwise, swapped
    // in between suspend and resume; snd_useSound is left as it is.
    void OpenDriver(bool device);
    // A fade of the master gain from g to 0 over the seconds, refreshing the driver.
    void FadeDriver(float seconds, float gain);
    // Stops every source at once, paused ones too unless kept, and frees the
    // handles of those now stopped and disposable.
    void StopSources(bool keepPaused);
    // The entry of a valid handle that holds a source, or null.
    cSource* SourceAt(int handle);
    // The entry of the handle with the messages of the handle operations, or null.
    cSoundObject* EntryAt(int handle, const char* invalid, const char* unloaded);
    bool IsScriptLoaded(const char* normalised);
    // The script's normalised name, listed before the script runs so that a missing or
    // failing one is not tried again; null when it was listed already.
    const char* ListScript(const char* name);
    bool RunScript(cFile* file, const char* normalised);
    // Deletes a prototype whose build failed and frees its index.
    void DiscardSound(int index);
    // Deletes every zone with its sources and sounds.
    void DeleteZones();
};

// The one sound manager, for game code; null before InitSound and after DoneSound.
extern cSndManagerBase* g_pSndManager;
// The same object, for the sound classes.
extern cSndManager* g_pSndManagerImpl;

// Makes the manager for the window and runs its Init, unless one is installed
// already, then registers the shutdown record "DoneSound".
void InitSound(void* window);
void DoneSound();
// No sound device opens from now on: the manager runs on the null driver.
void RefuseSoundDevice();

// The device drivers the manager makes; null restores CreateSoundDevice. Tests count them.
using tSndDeviceFactory = cSndDrv* (*)();
void SetSndDeviceFactory(tSndDeviceFactory factory);

// The debug drawing's output. Fonts and lines live above the sound system:
// the application fills this, and DebugDraw draws nothing while it is empty
// (nor a part whose entry is null).
struct tSndFontHooks
{
    float (*GetCharSize)(cFont* font);
    void (*SetCharSize)(cFont* font, float size);
    void (*Print)(cFont* font, float x, float y, const char* text);
    // A world-space line; colour is 0xAARRGGBB.
    void (*DrawLine3D)(const tVect3& from, const tVect3& to, uint32_t colour);
    void (*Print3D)(cFont* font, const tVect3& at, const char* text);
};
void SetSndFontHooks(const tSndFontHooks* hooks);
const tSndFontHooks* GetSndFontHooks();

// Backslashes to slashes, letters a to z to upper case, in place.
void FormatFileName(char* name);
// The text of a Lua run result; prints nothing.
const char* OutputLuaError(int result, const char* scriptName);
// Every value of the stack but the top, on the sound channel.
void LuaDumpStack(lua_State* L);

// A failed check of the sound system, logged on its channel as
// "'condition' : 'message' in 'file' at line n"; answers ok.
bool SndCheck(bool ok, const char* condition, const char* message, const char* file, int line);
#define SND_CHECK(ok, condition, message) SndCheck((ok), condition, message, __FILE__, __LINE__)
