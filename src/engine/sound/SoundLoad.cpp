// The sound definition scripts: the sound manager's Lua state, its keywords,
// the script files run once each by name, the prototypes built by name, and
// the environment scripts forwarded to the driver.

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <strings.h>
#include <utility>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/math/Saturate.h"
#include "engine/lua/LuaApi.h"
#include "engine/sound/SndDrv.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundFunction.h"

namespace {

// The build states on the build stack.
enum eBuildState : int
{
    // The bottom of the stack: LoadSound pushes it before calling the script's function, so the
    // function-level keywords find it on top until BeginSound and again after EndSound.
    BUILD_FUNCTION = 0,
    BUILD_SOUND = 1,
    BUILD_SAMPLE = 2,
    BUILD_PLAY = 3,
    BUILD_STOP = 4,
    // The one state that can lie on the stack several times, since BeginLoop accepts an open loop
    // as its surroundings; LoopLevels counts these entries.
    BUILD_LOOP = 5,
};

constexpr int kLuaStack = 128;
// In bytes, measured from the file's current position; ReadRest refuses anything longer.
constexpr int kMaxScriptSize = 64 * 1024 * 1024;

// One call of a keyword. Keywords leave through lua_error, which runs no
// destructor: nothing here owns anything.
struct tCall
{
    lua_State* L;
    cSndManager* m_pManager;
    const char* m_pszName;
    // Play(0, 2) arrives with three values on the stack, so this is 2 and index 3 is the manager.
    int m_nArgs;  // the script's arguments; the manager's upvalue lies above them
};

// The format must hold exactly one %s, which takes the keyword's name; a text longer than 127
// characters is cut.
[[noreturn]] void Raise(tCall& c, const char* format)
{
    char text[128];
    snprintf(text, sizeof(text), format, c.m_pszName);
    lua_error(c.L, text);
}

[[noreturn]] void Fail(tCall& c)
{
    Raise(c, "Assertion fail in function '%s'");
}

// Returns only when the condition holds, so the code after a Check may rely on it, for instance to
// index an array or use a pointer.
void Check(tCall& c, bool ok)
{
    if (!ok)
        Fail(c);
}

// Arguments past the script's read as nil, never as the upvalue.
bool IsNil(tCall& c, int i)
{
    return i > c.m_nArgs || lua_isnil(c.L, i);
}

// The argument count, nil arguments, then types.
double Number(tCall& c, int i)
{
    // Nil is tested before the type so that a missing or nil argument gets its own message, while
    // a value of the wrong type is an assertion. A string that spells a number passes, as is usual
    // in Lua.
    if (IsNil(c, i))
        Raise(c, "In '%s': nil param");
    Check(c, lua_isnumber(c.L, i) != 0);
    return lua_tonumber(c.L, i);
}

// The value goes through float first, so whole numbers beyond 16777216 may land on a neighbour:
// 16777217 becomes 16777216.
int Int(double value)
{
    return SaturateToInt32(float(value));
}

// Null when no sound is being built, that is when m_nCurrentSound lies outside the array or its
// slot is empty. Callers must check the result before use.
cSound* Sound(tCall& c)
{
    cSndManager& m = *c.m_pManager;
    const int index = m.m_nCurrentSound;
    return index >= 0 && index < m.m_sound.GetCount() ? m.m_sound[index] : nullptr;
}

// GetTop is the index of the last entry, hence the inclusive bound. A stack of function, sound,
// play, loop, loop gives 2.
int LoopLevels(cSndManager& m)
{
    int levels = 0;
    for (int i = 0; i <= m.m_buildStack.GetTop(); ++i)
        levels += m.m_buildStack[i] == BUILD_LOOP ? 1 : 0;
    return levels;
}

// A keyword runs only inside a sound function, with its state on top.
cSound* InState(tCall& c, std::initializer_list<int> states)
{
    cSndManager& m = *c.m_pManager;
    cSound* sound = Sound(c);
    bool ok = sound && !m.m_buildStack.IsEmpty();
    if (ok) {
        const int top = *m.m_buildStack.Top();
        ok = false;
        for (int state : states)
            ok = ok || top == state;
    }
    // No sound, an empty stack and a wrong state all end in the same assertion, so the pointer
    // returned below is never null.
    Check(c, ok);
    return sound;
}

// An End keyword pops its state and checks what it popped.
cSound* Popped(tCall& c, int state)
{
    cSndManager& m = *c.m_pManager;
    cSound* sound = Sound(c);
    Check(c, sound && !m.m_buildStack.IsEmpty());
    // The entry is gone even when it does not match. That does no lasting harm, because LoadSound
    // resets the stack after the call whatever its result.
    Check(c, *m.m_buildStack.Pop() == state);
    return sound;
}

void Push(cSndManager& m, int state)
{
    m.m_buildStack.Push(&state);
}

// The sample under construction sits at index m_nScriptSamples: BeginSample fills that slot
// without moving the counter, and EndSample moves it on.
cSound::cSoundSample* Sample(tCall& c)
{
    cSound* sound = InState(c, { BUILD_SAMPLE });
    const int k = sound->m_nScriptSamples;
    Check(c, k >= 0 && k < cSound::kMaxSamples && sound->m_samples[k]);
    return sound->m_samples[k];
}

// A flag argument sets the flag to its lowest bit; without one the flag is set.
void Flag(tCall& c, uint32_t flag)
{
    cSound::cSoundSample* sample = Sample(c);
    bool on = true;
    if (!IsNil(c, 1)) {
        Check(c, lua_isnumber(c.L, 1) != 0);
        // Only the lowest bit counts: 1 and 3 set the flag, 0 and 2 clear it.
        on = (Int(lua_tonumber(c.L, 1)) & 1) != 0;
    }
    sample->m_dwFlags = on ? sample->m_dwFlags | flag : sample->m_dwFlags & ~flag;
}

float FirstNumber(tCall& c)
{
    // Without this test Number would report a missing argument as a nil one; here it is an
    // assertion instead.
    Check(c, c.m_nArgs >= 1);
    return float(Number(c, 1));
}

// Accepts any arguments and ignores them, but still insists on standing at function level, outside
// the sound block.
int NoEffect(tCall& c)
{
    InState(c, { BUILD_FUNCTION });
    return 0;
}

int LoadOnce(tCall& c)
{
    // The state check places this keyword before BeginSound or after EndSound; inside the sound
    // block it is an assertion.
    InState(c, { BUILD_FUNCTION })->m_bLoadOnce = 1;
    return 0;
}

int NonPausable(tCall& c)
{
    InState(c, { BUILD_FUNCTION })->m_bPausable = 0;
    return 0;
}

int BeginSound(tCall& c)
{
    cSound* sound = InState(c, { BUILD_FUNCTION });
    Push(*c.m_pManager, BUILD_SOUND);
    // Numbering restarts with each sound block, and BeginSample then replaces whatever the slot
    // already holds.
    sound->m_nScriptSamples = 0;
    return 0;
}

int GainClass(tCall& c)
{
    cSound* sound = InState(c, { BUILD_SOUND });
    Check(c, c.m_nArgs == 1);
    const int gainClass = Int(Number(c, 1));
    // The class is checked before it is stored, so a sound never carries one outside 0 to
    // kGainClasses - 1 from a script.
    Check(c, gainClass >= 0 && gainClass < cSndManager::kGainClasses);
    sound->m_nGainClass = gainClass;
    return 0;
}

int BeginSample(tCall& c)
{
    cSound* sound = InState(c, { BUILD_SOUND });
    const int k = sound->m_nScriptSamples;
    Check(c, k >= 0 && k < cSound::kMaxSamples);
    Push(*c.m_pManager, BUILD_SAMPLE);
    // A second sound block of the same function starts again at sample 0.
    delete sound->m_samples[k];
    sound->m_samples[k] = new cSound::cSoundSample;
    // The script receives the index as the keyword's result and can keep it in a variable to name
    // this sample in Play or Stop.
    lua_pushnumber(c.L, k);
    return 1;
}

int WaveName(tCall& c)
{
    cSound::cSoundSample* sample = Sample(c);
    Check(c, c.m_nArgs >= 1);
    if (IsNil(c, 1))
        Raise(c, "In '%s': nil param");
    // Lua counts a number as a string here, so a numeric name is taken as its text.
    Check(c, lua_isstring(c.L, 1) != 0);
    const char* name = lua_tostring(c.L, 1);
    if (sample->m_pszWaveName)
        cDebugSystem::SafeFree(sample->m_pszWaveName);
    // The sample needs its own copy, since Lua may collect its string once the script no longer
    // refers to it. The previous name was freed above, so a repeated WaveName replaces it without
    // a leak.
    sample->m_pszWaveName = sstrdup(name ? name : "");
    return 0;
}

// The keywords that set a flag of the sample.
template <uint32_t kFlag>
int FlagKeyword(tCall& c)
{
    Flag(c, kFlag);
    return 0;
}

// Unlike the keywords built on Flag, this one reads no argument: it can set the flag but not clear
// it.
int Hrtf(tCall& c)
{
    Sample(c)->m_dwFlags |= cSound::cSoundSample::FLAG_HRTF;
    return 0;
}

int Priority(tCall& c)
{
    cSound::cSoundSample* sample = Sample(c);
    // Keeps the low eight bits, so values wrap rather than clamp: 255 stays 255, 256 becomes 0 and
    // -1 becomes 255.
    sample->m_bPriority = uint8_t(Int(FirstNumber(c)) & 0xFF);
    return 0;
}

// The keywords that set a number of the sample as given.
template <float cSound::cSoundSample::*kField>
int NumberKeyword(tCall& c)
{
    // The field is a template argument, so every instance is a plain function of the signature
    // that kKeywords needs, with no switch on the name.
    cSound::cSoundSample* sample = Sample(c);
    sample->*kField = FirstNumber(c);
    return 0;
}

int ReverbGain(tCall& c)
{
    cSound::cSoundSample* sample = Sample(c);
    const float gain = FirstNumber(c);
    // Both bounds are allowed. A NaN fails the comparisons and so is refused as well.
    Check(c, gain >= 0.0f && gain <= 100.0f);
    sample->m_fReverbGain = gain;
    return 0;
}


// Up to two function specifications from argument 1 on; each is stored in its
// slot as soon as it is made, so that an error later leaves nothing unowned.
void Functions(tCall& c, cSoundFunction** slots)
{
    // Both slots are emptied before anything is read, so a repeated Gain or Pitch replaces the
    // earlier functions. Clearing each pointer matters because a later argument may raise an
    // error, and the sample must not be left holding a deleted function.
    for (int s = 0; s < 2; ++s) {
        delete slots[s];
        slots[s] = nullptr;
    }
    // Shorthand for a constant: Gain(0.5) means a fixed 0.5. It has to be tested first, because
    // the general form below would take the lone number for a function kind and then miss its
    // value.
    if (c.m_nArgs == 1 && lua_isnumber(c.L, 1)) {
        auto* constant = new cSoundFunctionConstant;
        slots[0] = constant;
        constant->Set(float(lua_tonumber(c.L, 1)));
        return;
    }
    int i = 1;
    // The cursor i runs on across both specifications: each one consumes as many arguments as its
    // kind needs, and the next slot starts where it stopped.
    for (int s = 0; s < 2 && i <= c.m_nArgs; ++s) {
        const int kind = Int(Number(c, i++));
        if (kind == SF_CONSTANT) {
            auto* constant = new cSoundFunctionConstant;
            slots[s] = constant;
            constant->Set(float(Number(c, i++)));
        } else if (kind == SF_KEY) {
            auto* key = new cSoundFunctionKey;
            slots[s] = key;
            key->m_nInput = Int(Number(c, i++));
            const int keys = Int(Number(c, i++));
            // The pairs must be there before room is made for them.
            Check(c, keys >= 1 && keys <= (c.m_nArgs - i + 1) / 2);
            // For Gain(SF_KEY, FP_TIME, 2, 0, 0, 1, 1) there are 7 arguments and i is now 4, which
            // leaves 4 numbers or 2 pairs, so 2 keys pass and 3 would not. The check also bounds
            // the allocation by what the script really supplied.
            key->SetDim(keys);
            for (int k = 0; k < keys; ++k) {
                // Read in a statement of its own: C++ does not fix the order in which the
                // arguments of one call are evaluated, and the input must be taken from the stack
                // before the value.
                const float input = float(Number(c, i++));
                key->AddKey(input, float(Number(c, i++)));
            }
        } else if (kind == SF_RANDOM) {
            // A random walk may stand only as the first function; in the second slot it is an
            // assertion.
            Check(c, s == 0);
            auto* random = new cSoundFunctionRandom;
            slots[s] = random;
            // In script order: minimum, maximum, shortest interval, longest interval, largest
            // rate, the same order that Set takes them.
            float v[5];
            for (float& value : v)
                value = float(Number(c, i++));
            random->Set(v[0], v[1], v[2], v[3], v[4]);
        } else {
            // An unknown kind ends the list without an error. Functions already stored stay, and
            // the remaining slots stay null.
            break;
        }
    }
}

int Gain(tCall& c)
{
    // Sample runs before Functions does anything, so a Gain outside a sample block fails without
    // deleting any function.
    Functions(c, Sample(c)->m_pGain);
    return 0;
}

int Pitch(tCall& c)
{
    Functions(c, Sample(c)->m_pPitch);
    return 0;
}

int EndSample(tCall& c)
{
    // From here on IsSampleIndex accepts the sample. Since procedures stand beside the sample
    // blocks and not inside them, a task can name only samples finished before it.
    ++Popped(c, BUILD_SAMPLE)->m_nScriptSamples;
    return 0;
}

// Shared by the play and the stop procedure. It directs the following task keywords to the chosen
// procedure through m_nProcedure and restarts their count at 0.
int BeginProcedure(tCall& c, int state, int procedure)
{
    cSound* sound = InState(c, { BUILD_SOUND });
    Push(*c.m_pManager, state);
    sound->m_nProcedure = int8_t(procedure);
    sound->m_nTaskCursor = 0;
    sound->OpenProcedure(procedure);
    return 0;
}

int EndProcedure(tCall& c, int state, int procedure)
{
    // Popped fails when a loop is still open, so a procedure is closed only after every BeginLoop
    // has met its EndLoop.
    Popped(c, state)->CloseProcedure(procedure);
    return 0;
}

int BeginPlayProcedure(tCall& c)
{
    return BeginProcedure(c, BUILD_PLAY, cSound::PROC_PLAY);
}

int EndPlayProcedure(tCall& c)
{
    return EndProcedure(c, BUILD_PLAY, cSound::PROC_PLAY);
}

int BeginStopProcedure(tCall& c)
{
    return BeginProcedure(c, BUILD_STOP, cSound::PROC_STOP);
}

int EndStopProcedure(tCall& c)
{
    return EndProcedure(c, BUILD_STOP, cSound::PROC_STOP);
}

int EndSound(tCall& c)
{
    // The function state is on top again, so LoadOnce, NonPausable or another sound block may
    // follow.
    Popped(c, BUILD_SOUND);
    return 0;
}

int LoadScriptKeyword(tCall& c)
{
    cSndManager& m = *c.m_pManager;
    // Switched off while a script runs that was loaded with noNested; the keyword then does
    // nothing and does not even look at its arguments.
    if (!m.m_nestedLoading)
        return 0;
    Check(c, c.m_nArgs >= 1);
    if (IsNil(c, 1))
        Raise(c, "In '%s': nil param");
    Check(c, lua_isstring(c.L, 1) != 0);
    m.LoadScript(lua_tostring(c.L, 1));
    return 0;
}

// Not governed by m_nestedLoading: environment scripts are forwarded even while nested sound
// scripts are ignored.
int LoadEnvironmentScriptKeyword(tCall& c)
{
    Check(c, c.m_nArgs >= 1);
    if (IsNil(c, 1))
        Raise(c, "In '%s': nil param");
    Check(c, lua_isstring(c.L, 1) != 0);
    c.m_pManager->LoadEnvironmentScript(lua_tostring(c.L, 1));
    return 0;
}

// Task keywords: the state, then room for the task.
cSound* TaskSound(tCall& c)
{
    cSound* sound = InState(c, { BUILD_PLAY, BUILD_STOP, BUILD_LOOP });
    Check(c, sound->m_nTaskCursor < cSound::kMaxTasks);
    return sound;
}

void Store(tCall& c, cSound* sound, const tSoundTask& task)
{
    // The cursor moves only after the task was accepted, because a failed Check does not come
    // back.
    Check(c, sound->AppendTask(sound->m_nProcedure, task));
    ++sound->m_nTaskCursor;
}

tSoundTask Task(int opcode, float first = 0.0f)
{
    tSoundTask task;
    task.m_nOpcode = opcode;
    task.m_fFirst = first;
    return task;
}

// An optional second number makes the task ranged.
void Second(tCall& c, tSoundTask& task)
{
    // Missing and nil are treated alike, and the task is left as it was.
    if (IsNil(c, 2))
        return;
    Check(c, lua_isnumber(c.L, 2) != 0);
    task.m_fSecond = float(lua_tonumber(c.L, 2));
    task.m_bRange = 1;
}

// Counts the samples closed by EndSample in the current sound block; the index is zero-based.
bool IsSampleIndex(cSound* sound, int k)
{
    return k >= 0 && k < sound->m_nScriptSamples;
}

int Rewind(tCall& c)
{
    cSound* sound = TaskSound(c);
    Store(c, sound, Task(TASK_REWIND, FirstNumber(c)));
    return 0;
}

int Play(tCall& c)
{
    // With three finished samples, Play(0, 2) is stored as a range, while Play(2, 0) runs downward
    // and Play(1, 3) names a sample that does not exist, so both are assertions.
    cSound* sound = TaskSound(c);
    tSoundTask task = Task(TASK_PLAY, FirstNumber(c));
    const int first = Int(task.m_fFirst);
    Check(c, IsSampleIndex(sound, first));
    Second(c, task);
    // A range must run upward: the interpreter divides by its width.
    if (task.m_bRange)
        Check(c, IsSampleIndex(sound, Int(task.m_fSecond)) && Int(task.m_fSecond) >= first);
    Store(c, sound, task);
    return 0;
}

// The keywords that store a task of a number and an optional second.
template <int kOpcode>
int NumbersTask(tCall& c)
{
    // The opcode is fixed at compile time; the numbers are stored as given, without a sample
    // check, since they need not be sample indices.
    cSound* sound = TaskSound(c);
    tSoundTask task = Task(kOpcode, FirstNumber(c));
    Second(c, task);
    Store(c, sound, task);
    return 0;
}

int Stop(tCall& c)
{
    cSound* sound = TaskSound(c);
    Check(c, c.m_nArgs >= 1);
    if (IsNil(c, 1))
        Raise(c, "In '%s': nil param");
    // A text that is no number reads as sample 0.
    const int k = Int(lua_tonumber(c.L, 1));
    Check(c, IsSampleIndex(sound, k));
    // Stores the converted index and not the script's number, so the task holds a whole number
    // within range.
    Store(c, sound, Task(TASK_STOP, float(k)));
    return 0;
}

// The keywords that store a task of no number.
template <int kOpcode>
int PlainTask(tCall& c)
{
    cSound* sound = TaskSound(c);
    Store(c, sound, Task(kOpcode));
    return 0;
}

int Wait(tCall& c)
{
    cSound* sound = TaskSound(c);
    Check(c, c.m_nArgs >= 1);
    // The number test comes first: a nil time is an assertion.
    Check(c, lua_isnumber(c.L, 1) != 0);
    tSoundTask task = Task(TASK_WAIT, float(lua_tonumber(c.L, 1)));
    // With a second number the wait is stored as a range of times; the first alone is a fixed
    // time.
    Second(c, task);
    Store(c, sound, task);
    return 0;
}

int BeginLoop(tCall& c)
{
    cSound* sound = InState(c, { BUILD_PLAY, BUILD_STOP, BUILD_LOOP });
    // The interpreter keeps four loop levels: a fifth would run its body once.
    Check(c, LoopLevels(*c.m_pManager) < cSource::kLoopLevels);
    // Pushed after the level check, which therefore counts the enclosing loops only: with four
    // open the next BeginLoop is refused.
    Push(*c.m_pManager, BUILD_LOOP);
    Check(c, sound->m_nTaskCursor < cSound::kMaxTasks);
    tSoundTask task = Task(TASK_BEGIN_LOOP, FirstNumber(c));
    // -1 is the one negative count allowed; 0 and anything below -1 are errors.
    const int count = Int(task.m_fFirst);
    if (count <= 0 && count != -1)
        lua_error(c.L, "ERROR: Illegal number of loops - must be -1 or >=1");
    if (!IsNil(c, 2)) {
        Check(c, lua_isnumber(c.L, 2) != 0);
        const double most = lua_tonumber(c.L, 2);
        // A count of -1 takes no upper bound, and the bound may not lie below the count.
        // BeginLoop(2, 5) and BeginLoop(3, 3) pass; BeginLoop(5, 2) does not.
        if (count == -1 || Int(most) < count)
            lua_error(c.L, "ERROR: Illegal 2nd parameter to BeginLoop: must be greater than 1st");
        task.m_fSecond = float(most);
        task.m_bRange = 1;
    }
    Store(c, sound, task);
    return 0;
}

int EndLoop(tCall& c)
{
    cSound* sound = Popped(c, BUILD_LOOP);
    // BeginLoop made sure of room for its own task only, and the body may have used up the rest,
    // so the closing task needs its own test.
    Check(c, sound->m_nTaskCursor < cSound::kMaxTasks);
    Store(c, sound, Task(TASK_END_LOOP));
    return 0;
}

// For keywords that need both numbers: exactly two arguments, neither nil, and the task is always
// marked as ranged.
int TwoNumbers(tCall& c, int opcode)
{
    cSound* sound = TaskSound(c);
    Check(c, c.m_nArgs == 2);
    tSoundTask task = Task(opcode, float(Number(c, 1)));
    task.m_fSecond = float(Number(c, 2));
    task.m_bRange = 1;
    Store(c, sound, task);
    return 0;
}

int FadeIn(tCall& c)
{
    return TwoNumbers(c, TASK_FADE_IN);
}

int FadeOut(tCall& c)
{
    return TwoNumbers(c, TASK_FADE_OUT);
}

int RandomPos(tCall& c)
{
    return TwoNumbers(c, TASK_RANDOM_POS);
}

struct tKeyword
{
    const char* m_pszName;
    int (*m_pfnWork)(tCall& c);
};

// In the order of registration.
constexpr tKeyword kKeywords[] = {
    { "BeginSound", BeginSound },
    { "LoadOnce", LoadOnce },
    { "Type", NoEffect },
    { "Dictionary", NoEffect },
    { "NonPausable", NonPausable },
    { "BeginSample", BeginSample },
    { "WaveName", WaveName },
    { "Loopable", FlagKeyword<cSound::cSoundSample::FLAG_LOOPABLE> },
    { "Use3D", FlagKeyword<cSound::cSoundSample::FLAG_3D> },
    { "Streaming", FlagKeyword<cSound::cSoundSample::FLAG_STREAMING> },
    { "Gain", Gain },
    { "Pitch", Pitch },
    { "ReverbGain", ReverbGain },
    { "Priority", Priority },
    { "Occlusion", NumberKeyword<&cSound::cSoundSample::m_fOcclusion> },
    { "Culling", FlagKeyword<cSound::cSoundSample::FLAG_CULLING> },
    { "MinDistance", NumberKeyword<&cSound::cSoundSample::m_fMinDistance> },
    { "MaxDistance", NumberKeyword<&cSound::cSoundSample::m_fMaxDistance> },
    { "AutoStop", NumberKeyword<&cSound::cSoundSample::m_fAutoStop> },
    { "Hrtf", Hrtf },
    { "PseudoStereo", NumberKeyword<&cSound::cSoundSample::m_fPseudoStereo> },
    { "EndSample", EndSample },
    { "BeginPlayProcedure", BeginPlayProcedure },
    { "Play", Play },
    { "SetSingle", NumbersTask<TASK_SET_SINGLE> },
    { "Rewind", Rewind },
    { "WaitEnd", NumbersTask<TASK_WAIT_END> },
    { "Wait", Wait },
    { "SetPlaying", PlainTask<TASK_SET_PLAYING> },
    { "BeginLoop", BeginLoop },
    { "EndLoop", EndLoop },
    { "RandomPos", RandomPos },
    { "EndPlayProcedure", EndPlayProcedure },
    { "BeginStopProcedure", BeginStopProcedure },
    { "SetStopped", PlainTask<TASK_SET_STOPPED> },
    { "Stop", Stop },
    { "StopLooping", PlainTask<TASK_STOP_LOOPING> },
    { "FadeOut", FadeOut },
    { "FadeIn", FadeIn },
    { "EndStopProcedure", EndStopProcedure },
    { "GainClass", GainClass },
    { "EndSound", EndSound },
    { "LoadEnvironmentScript", LoadEnvironmentScriptKeyword },
    { "LoadScript", LoadScriptKeyword },
};
// Also sets how many Entry functions are generated, so a new row in kKeywords gets its entry by
// itself; the expected count below has to be changed with it.
constexpr int kKeywordCount = int(sizeof(kKeywords) / sizeof(kKeywords[0]));
static_assert(kKeywordCount == 44, "the sound language has 44 keywords");

// The thin entry of keyword N: the manager from the upvalue, then the worker.
template <int N>
int Entry(lua_State* L)
{
    // The closure's single upvalue is pushed after the script's arguments, so the manager is at
    // the top and the arguments number one less.
    const int top = lua_gettop(L);
    tCall call{ L, static_cast<cSndManager*>(lua_touserdata(L, top)), kKeywords[N].m_pszName, top - 1 };
    return kKeywords[N].m_pfnWork(call);
}

// Lua calls a C function without telling it which keyword was meant. Generating one function per
// index builds that knowledge into the function itself.
template <int... N>
constexpr std::array<lua_CFunction, sizeof...(N)> Entries(std::integer_sequence<int, N...>)
{
    return { &Entry<N>... };
}

// Index i belongs to kKeywords[i]; InitScriptSystem relies on this when it registers both side by
// side.
constexpr std::array<lua_CFunction, kKeywordCount> kEntries = Entries(std::make_integer_sequence<int, kKeywordCount>());

// The values repeat eSoundFunctionKind and eSoundFunctionInput by hand and must change with them.
// FP_RANDOM has no name here, because a random function sets that input itself.
constexpr struct
{
    const char* m_pszName;
    int m_nValue;
} kNumbers[] = {
    { "TRUE", 1 },        { "FALSE", 0 },  { "ON", 1 },         { "OFF", 0 },    { "SF_CONSTANT", 0 },
    { "CONSTANT", 0 },    { "SF_KEY", 1 }, { "KEY", 1 },        { "SF_RANDOM", 2 }, { "RANDOM", 2 },
    { "FP_NONE", 0 },     { "NONE", 0 },   { "FP_TIME", 1 },    { "TIME", 1 },   { "FP_PARAM1", 2 },
    { "PARAM1", 2 },      { "FP_PARAM2", 3 }, { "PARAM2", 3 },
};
static_assert(sizeof(kNumbers) / sizeof(kNumbers[0]) == 18, "the sound language has 18 numbers");

// The table library is not part of the sound language.
constexpr const char* kNotOpened[] = { "table", "tinsert", "tremove", "getn", "foreach", "foreachi" };

bool IsEmpty(const char* text)
{
    return !text || !text[0];
}

// A whole file from its position on, terminated; null when it cannot be read.
char* ReadRest(cFile* file, int64_t* size)
{
    // Starts at the current position, so a caller may hand over a file already advanced to its
    // script.
    const int64_t left = file->GetSize() - file->Tell();
    if (left < 0 || left > kMaxScriptSize)
        return nullptr;
    char* text = static_cast<char*>(cDebugSystem::SafeMalloc(size_t(left) + 1));
    // An empty remainder skips the read and yields an empty text, not null, so an empty script
    // counts as readable. A short read is accepted too: the terminator and the size follow what
    // was actually read. The caller frees the text with SafeFree.
    const int64_t read = left ? file->Read(text, left) : 0;
    if (read < 0) {
        cDebugSystem::SafeFree(text);
        return nullptr;
    }
    text[read] = 0;
    *size = read;
    return text;
}

} // namespace

// Works in place and gives one spelling per script for the loaded list: sound\guns.lua becomes
// SOUND/GUNS.LUA. Only the letters a to z are raised; a null name is left alone.
void FormatFileName(char* name)
{
    for (char* c = name; c && *c; ++c) {
        if (*c == '\\')
            *c = '/';
        else if (*c >= 'a' && *c <= 'z')
            *c = char(*c - 'a' + 'A');
    }
}

// Answers a constant string that the caller must not free, and prints nothing itself.
const char* OutputLuaError(int result, const char* scriptName)
{
    (void)scriptName;
    switch (result) {
    case 0: return "";
    case LUA_ERRRUN: return "LUA_ERRRUN";
    case LUA_ERRFILE: return "LUA_ERRFILE";
    case LUA_ERRSYNTAX: return "LUA_ERRSYNTAX";
    case LUA_ERRMEM: return "LUA_ERRMEM";
    case LUA_ERRERR: return "LUA_ERRERR";
    default: return "unknown Lua error";
    }
}

void LuaDumpStack(lua_State* L)
{
    // The top value is left out of both the count and the loop; inside a keyword that is the
    // manager's upvalue and not an argument.
    const int n = lua_gettop(L);
    Printf(CH_SOUND, "Stack dump: %d values:\n", n - 1);
    Printf(CH_SOUND, "-----------\n");
    for (int i = 1; i < n; ++i) {
        switch (lua_type(L, i)) {
        case LUA_TUSERDATA:
            // Two hex digits per byte of a pointer, so addresses are padded to 16 digits on a
            // 64-bit platform.
            Printf(CH_SOUND, "User data: 0x%0*" PRIxPTR "\n", int(2 * sizeof(void*)), uintptr_t(lua_touserdata(L, i)));
            break;
        case LUA_TNIL: Printf(CH_SOUND, "***nil***\n"); break;
        case LUA_TNUMBER: Printf(CH_SOUND, "Number: %f\n", lua_tonumber(L, i)); break;
        case LUA_TSTRING: Printf(CH_SOUND, "String: '%s'\n", lua_tostring(L, i)); break;
        case LUA_TTABLE: Printf(CH_SOUND, "Table\n"); break;
        case LUA_TFUNCTION: Printf(CH_SOUND, lua_iscfunction(L, i) ? "C Function\n" : "LUA Function\n"); break;
        default: break;
        }
    }
    Printf(CH_SOUND, "- end dump -\n");
}

int cSndManager::s_Lua_Error_Processing(lua_State* L)
{
    const char* text = lua_tostring(L, 1);
    char message[512];
    snprintf(message, sizeof(message), "%s", text ? text : "");
    // Level 0 is this handler; the innermost Lua function above it failed.
    lua_Debug ar;
    // C functions on the way up are skipped, so an error raised by a keyword is reported at the
    // script line that called it.
    bool found = false;
    for (int level = 1; !found && lua_getstack(L, level, &ar); ++level)
        found = lua_getinfo(L, "lnuS", &ar) && ar.what && (!strcmp(ar.what, "Lua") || !strcmp(ar.what, "main"));
    if (!found) {
        Printf(CH_SOUND, "Lua error: '%s' (details not available)\n", message);
        return 0;
    }
    const char* name = ar.name;
    // A function the program called has no name in its record: the sound being built names it.
    if (!name && g_pSndManagerImpl && ar.what && !strcmp(ar.what, "Lua")) {
        // The handler is static and gets no manager, hence the global one.
        const cSndManager& m = *g_pSndManagerImpl;
        const int index = m.m_nCurrentSound;
        if (index >= 0 && index < m.m_sound.GetCount() && m.m_sound[index])
            name = m.m_sound[index]->m_pszName;
    }
    Printf(CH_SOUND, "\n");
    Printf(CH_SOUND, "SCRIPT ERROR\n");
    Printf(CH_SOUND, "Func:'%s' (ln %d):'%s'\n", name ? name : "?", ar.currentline, message);
    return 0;
}

bool cSndManager::InitScriptSystem()
{
    guard(cSndManager::InitScriptSystem);
    // Makes a second call a clean restart: the old state is closed and the loaded list emptied, so
    // scripts run again in the new state.
    UnloadScripts();
    lua_State* L = lua_open(kLuaStack, "SoundManager");
    m_pLuaState = L;
    // Assigning nil removes the names from the globals, so a script that calls one of them fails
    // as with any undefined function.
    for (const char* name : kNotOpened) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    for (int i = 0; i < kKeywordCount; ++i) {
        // The state keeps the raw address in every keyword, so the manager must stay where it is
        // for as long as the state is open.
        lua_pushuserdata(L, this);
        lua_pushcclosure(L, kEntries[size_t(i)], 1);
        lua_setglobal(L, kKeywords[i].m_pszName);
    }
    // Lua calls the global of this name with the message when a script fails, which routes errors
    // to the sound channel.
    lua_register(L, "_ERRORMESSAGE", s_Lua_Error_Processing);
    for (const auto& number : kNumbers) {
        lua_pushnumber(L, number.m_nValue);
        lua_setglobal(L, number.m_pszName);
    }
    return true;
    unguard;
}

// Closes the state and forgets which scripts have run. Sounds already built are not touched, but a
// new one cannot be built until InitScriptSystem has run again.
void cSndManager::UnloadScripts()
{
    guard(cSndManager::UnloadScripts);
    if (m_pLuaState)
        lua_close(m_pLuaState);
    m_pLuaState = nullptr;
    for (int i = 0; i < m_loadedScripts.GetCount(); ++i)
        cDebugSystem::SafeFree(*m_loadedScripts.GetAt(i));
    m_loadedScripts.Reset();
    unguard;
}

// The comparison is exact, so the name must already have passed through FormatFileName.
bool cSndManager::IsScriptLoaded(const char* normalised)
{
    for (int i = 0; i < m_loadedScripts.GetCount(); ++i)
        if (!strcmp(*m_loadedScripts.GetAt(i), normalised))
            return true;
    return false;
}

// Null means that the script is already listed, not that something failed. Otherwise the answer is
// the normalised name, owned by the list and valid until UnloadScripts.
const char* cSndManager::ListScript(const char* name)
{
    char* normalised = sstrdup(name);
    FormatFileName(normalised);
    if (IsScriptLoaded(normalised)) {
        cDebugSystem::SafeFree(normalised);
        return nullptr;
    }
    // Listed before the script runs, so two scripts that load each other do not recurse without
    // end.
    m_loadedScripts.Add(normalised);
    return normalised;
}

bool cSndManager::RunScript(cFile* file, const char* normalised)
{
    int64_t size = 0;
    char* text = ReadRest(file, &size);
    if (!text) {
        Printf(CH_SOUND, "ERROR: file '%s' cannot be read\n", normalised);
        return false;
    }
    // Named as a file, so that a failing line names the script.
    const std::string chunkName = std::string("@") + normalised;
    const int result = lua_dobuffer(m_pLuaState, text, size_t(size), chunkName.c_str());
    // Freed before the result is examined, so success and failure both release the text.
    cDebugSystem::SafeFree(text);
    if (result != 0) {
        OutputLuaError(result, normalised);
        return false;
    }
    return true;
}

bool cSndManager::LoadScript(const char* fileName)
{
    guard(cSndManager::LoadScript);
    m_nestedLoading = 1;
    if (!SND_CHECK(!IsEmpty(fileName), "!(ISSTREMPTY(szName))", "Invalid script name"))
        return false;
    const char* normalised = ListScript(fileName);
    if (!normalised)
        return true;
    if (!m_pLuaState)
        return false;
    // Opened under the normalised name, in upper case with forward slashes, and not under the
    // caller's spelling.
    cFile* file = g_pFileManager ? g_pFileManager->Open(normalised, FILE_MODE_READ) : nullptr;
    if (!file) {
        Printf(CH_SOUND, "ERROR: file '%s' not found\n", normalised);
        return false;
    }
    const bool ran = RunScript(file, normalised);
    g_pFileManager->Close(&file);
    return ran;
    unguard;
}

// Runs a script from a file the caller has opened; the file stays open and remains the caller's to
// close.
bool cSndManager::LoadScript(cFile* file, const char* name, int noNested)
{
    guard(cSndManager::LoadScript);
    m_nestedLoading = 1;
    if (!file || IsEmpty(name))
        return false;
    const char* normalised = ListScript(name);
    if (!normalised)
        return true;
    if (!m_pLuaState)
        return false;
    // With noNested set, LoadScript calls inside this script are ignored. The setting lasts for
    // this run only and goes back to 1 below, whether or not the script succeeded.
    m_nestedLoading = noNested ? 0 : 1;
    const bool ran = RunScript(file, normalised);
    m_nestedLoading = 1;
    return ran;
    unguard;
}

bool cSndManager::LoadEnvironmentScript(const char* fileName)
{
    guard(cSndManager::LoadEnvironmentScript);
    if (IsEmpty(fileName))
        return false;
    // The driver is asked on every call, even for a known name; the list below merely records each
    // name once, ignoring case. Without a driver the answer is false, yet the name is still
    // recorded.
    const int result = m_pDriver ? m_pDriver->LoadEnvironmentScript(fileName) : 0;
    bool known = false;
    for (int i = 0; i < m_envScripts.GetCount() && !known; ++i)
        known = strcasecmp(*m_envScripts.GetAt(i), fileName) == 0;
    if (!known)
        m_envScripts.Add(sstrdup(fileName));
    return result != 0;
    unguard;
}

bool cSndManager::SaveEnvironmentScript(const char* fileName)
{
    guard(cSndManager::SaveEnvironmentScript);
    return m_pDriver && !IsEmpty(fileName) && m_pDriver->SaveEnvironmentScript(fileName) != 0;
    unguard;
}

// The slot is cleared before the delete, so the manager no longer refers to the sound while its
// destructor runs.
void cSndManager::DiscardSound(int index)
{
    cSound* sound = m_sound[index];
    m_sound[index] = nullptr;
    delete sound;
}

int cSndManager::LoadSound(const char* soundName)
{
    guard(cSndManager::LoadSound);
    if (!SND_CHECK(!IsEmpty(soundName), "!ISSTREMPTY(szName)", "Invalid sound name"))
        return -1;
    // A sound already loaded is shared: it gains a reference and its script function is not run
    // again. This search ignores case, whereas the Lua global below is looked up exactly as
    // spelled.
    for (int i = 0; i < m_sound.GetCount(); ++i) {
        if (m_sound[i] && m_sound[i]->m_pszName && strcasecmp(m_sound[i]->m_pszName, soundName) == 0) {
            m_sound[i]->AddRef();
            return i;
        }
    }
    const int index = m_sound.FindFree();
    if (index < 0) {
        Printf(CH_SOUND, "ERROR: no room for the sound '%s'\n", soundName);
        return -1;
    }
    auto* sound = new cSound(soundName, GetTime());
    sound->m_nIndex = index;
    // Must happen before the script function runs, because the keywords reach the sound through
    // this slot and m_nCurrentSound.
    m_sound[index] = sound;
    lua_State* L = m_pLuaState;
    if (L)
        lua_getglobal(L, soundName);
    if (!L || lua_isnil(L, -1)) {
        if (L)
            lua_pop(L, 1);
        Printf(CH_SYSTEM, "********Sound: Cannot execute function '%s' (a nil value)*******\n", soundName);
        DiscardSound(index);
        return -1;
    }
    // The previous index is kept and put back after the call, so outside a build the keywords find
    // no stale sound.
    const int outer = std::exchange(m_nCurrentSound, index);
    m_buildStack.Reset();
    Push(*this, BUILD_FUNCTION);
    // Runs the script function, whose keywords fill in the sound. An error raised in it comes back
    // as a nonzero result, so the clean-up below always runs.
    const int result = lua_call(L, 0, 0);
    m_nCurrentSound = outer;
    m_buildStack.Reset();
    if (lua_gettop(L) != 0)
        Printf(CH_SYSTEM, "Sound: the stack should be empty... after executing '%s'\n", soundName);
    if (result != 0) {
        if (result >= LUA_ERRRUN && result <= LUA_ERRERR)
            Printf(CH_SOUND, "ERROR in function '%s': %s\n\n", soundName, OutputLuaError(result, soundName));
        DiscardSound(index);
        return -1;
    }
    // Counted from the filled slots and not taken from m_nScriptSamples, which restarts with every
    // sound block.
    sound->m_nSamples = 0;
    for (int k = 0; k < cSound::kMaxSamples; ++k) {
        cSound::cSoundSample* sample = sound->m_samples[k];
        if (!sample)
            continue;
        // Streaming samples are not precached and keep the length they have. For the others a
        // length of 0 means failure, and without a driver the length is 0, so such a sound cannot
        // be loaded then.
        if (!sample->Is(cSound::cSoundSample::FLAG_STREAMING)) {
            const int use3D = sample->Is(cSound::cSoundSample::FLAG_3D) ? -1 : 0;
            sample->m_fLength = m_pDriver ? m_pDriver->PrecacheSample(sample->m_pszWaveName, use3D) : 0.0f;
            if (sample->m_fLength == 0.0f) {
                Printf(CH_SOUND, "Wave '%s' could not be loaded - from sound '%s'\n",
                       sample->m_pszWaveName ? sample->m_pszWaveName : "", soundName);
                ReleaseSound(index);
                return -1;
            }
        }
        ++sound->m_nSamples;
    }
    return index;
    unguard;
}
