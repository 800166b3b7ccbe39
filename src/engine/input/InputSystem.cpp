/*
 * Keeps the state that all input systems share: key states, press counts, axes, the cursor and a
 * buffer of key events. Refresh opens a tick by advancing the time and clearing the per-tick
 * counts. Devices then report through PressKey or PutKey, which both lead to RecordKey, and Update
 * finally turns raw mouse counts into movement. Readers either take events in order with GetKey or
 * ask for the current state with KeyDown and GetAxeVal. Events are buffered only in a mode other
 * than 0, while the states are kept in every mode.
 */
#include "engine/input/InputSystem.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Clock.h"
#include "engine/input/KeyNames.h"

namespace {

// Done removes exactly these names, so a variable added in RegisterConsoleVars must be listed here
// as well or it outlives the system.
constexpr const char* kVarNames[] = {
    "input_mouse_swapbuttons", "input_mouse_swapyaxis", "input_mouse_speed",  "input_mouse_acc",
    "input_joy_tresh",         "input_mouse_doubleclick", "input_kb_wait",    "input_kb_repeat",
};

// The composed names of game-device codes; GetKeyName's callers copy what they keep.
char s_szKeyName[32];

// Input times are float seconds of a millisecond clock: a difference of whole milliseconds
// may come out a little short, so a limit is reached half a millisecond early.
constexpr float kTimeSlack = 0.0005f;

bool IsKey(int key)
{
    return key >= 0 && key < KEY_COUNT;
}

void AddInputVar(cConsole* console, const char* name, int type, const char* defaultText, void* link,
                 const char* minText, const char* maxText, const char* comment)
{
    if (cConsoleVar* var = console->AddVar(SLOT_SAVE, name, type, defaultText, link, minText, maxText))
        var->SetComment(comment);
}

} // namespace

cInputSystem::cInputSystem()
    : m_pKeyNames(BuiltInKeyNames()), m_pClock(nullptr), m_fNow(0.0f), m_fFrameDelta(0.0f), m_nMode(0), m_bShift(0),
      m_bSwapButtons(0), m_bSwapYAxis(0), m_fMouseSpeed(1.0f), m_fMouseAcc(1.1f), m_fJoyThreshold(0.18f),
      m_fDoubleClickTime(0.25f), m_fRepeatDelay(0.25f), m_fRepeatInterval(0.03f), m_nLastKey(-1), m_nLastState(0),
      m_fLastTime(0.0f), m_nClipXMin(0), m_nClipXMax(1024), m_nClipYMin(0), m_nClipYMax(768), m_fCarryX(0.0f),
      m_fCarryY(0.0f)
{
    memset(m_aAxes, 0, sizeof(m_aAxes));
    memset(m_aMouseMove, 0, sizeof(m_aMouseMove));
    memset(m_aDeviceFlags, 0, sizeof(m_aDeviceFlags));
    memset(m_aKeyState, 0, sizeof(m_aKeyState));
    memset(m_aKeyPresses, 0, sizeof(m_aKeyPresses));
    for (float& time : m_aKeyTime)
        time = -1.0f;
    memset(m_aKeyCaps, 0, sizeof(m_aKeyCaps));
    memset(m_aKeyOptions, 0, sizeof(m_aKeyOptions));
    // Even directions are the negative half of an axis and odd ones the positive half: direction 5
    // is axis 2, positive.
    for (int i = 0; i < 2 * kAxes; ++i)
        m_aAxisSign[i] = i % 2 ? 1 : -1;
}

cInputSystem::~cInputSystem()
{
    EmptyBuffer();
    delete m_pClock;
}

int cInputSystem::Init(void* window, void* instance)
{
    guard(cInputSystem::Init);
    delete m_pClock;
    m_pClock = new cClock;
    m_pClock->Reset();
    // Restarts together with the clock, so the first frame delta does not span the old clock's
    // time.
    m_fNow = 0.0f;
    InitKeyTables();
    RegisterConsoleVars();
    SwapButtons(AreButtonsSwapped());
    SwapYAxe(IsYAxisSwapped());
    m_Events.Init(kEventCapacity);
    return 1;
    unguard;
}

void cInputSystem::RegisterConsoleVars()
{
    guard(cInputSystem::RegisterConsoleVars);
    cConsole* const console = g_pConsole;
    if (!console)
        return;
    AddInputVar(console, "input_mouse_swapbuttons", CVAR_INT, "0", &m_bSwapButtons, "0", "1",
                "1: mouse buttons 1 and 2 change places");
    AddInputVar(console, "input_mouse_swapyaxis", CVAR_INT, "0", &m_bSwapYAxis, "0", "1",
                "1: the vertical mouse movement is reported negated");
    AddInputVar(console, "input_mouse_speed", CVAR_FLOAT, "1.0", &m_fMouseSpeed, "0.5", "4",
                "factor on the raw mouse counts");
    AddInputVar(console, "input_mouse_acc", CVAR_FLOAT, "1.1", &m_fMouseAcc, "0.5", "2",
                "exponent on the scaled mouse movement");
    AddInputVar(console, "input_joy_tresh", CVAR_FLOAT, "0.18", &m_fJoyThreshold, "0", "0.8",
                "dead zone of the game-device axes, a fraction of full deflection");
    AddInputVar(console, "input_mouse_doubleclick", CVAR_FLOAT, "0.25", &m_fDoubleClickTime, "0.1", "0.8",
                "seconds within which a second press is a double click");
    AddInputVar(console, "input_kb_wait", CVAR_FLOAT, "0.25", &m_fRepeatDelay, "0", "1",
                "seconds before a held key repeats");
    AddInputVar(console, "input_kb_repeat", CVAR_FLOAT, "0.03", &m_fRepeatInterval, "0", "1",
                "seconds between the repeats of a held key");
    unguard;
}

void cInputSystem::Done()
{
    guard(cInputSystem::Done);
    // The variables are linked to members of this object, so they have to go before it is deleted,
    // unless a newer system has taken over the links.
    if (g_pConsole)
        for (const char* name : kVarNames)
            g_pConsole->RemoveSlot(name);
    unguard;
}

int cInputSystem::Acquire()
{
    guard(cInputSystem::Acquire);
    // Refresh is virtual, so a derived system reads its devices here; emptying the buffer
    // afterwards discards what they had queued.
    if (!Refresh())
        return 0;
    EmptyBuffer();
    return 1;
    unguard;
}

int cInputSystem::SetMode(int mode)
{
    m_nMode = mode;
    EmptyBuffer();
    // Held keys are let go silently: a reader of the new mode sees no releases of the old one,
    // nor its presses.
    memset(m_aKeyState, 0, sizeof(m_aKeyState));
    memset(m_aKeyPresses, 0, sizeof(m_aKeyPresses));
    return 1;
}

int cInputSystem::Refresh()
{
    guard(cInputSystem::Refresh);
    const float now = m_pClock ? m_pClock->Time() : m_fNow;
    m_fFrameDelta = now - m_fNow;
    // A clock that ran backwards counts as a tick of 10 milliseconds, so the delta is never
    // negative.
    if (m_fFrameDelta < 0.0f)
        m_fFrameDelta = 0.01f;
    m_fNow = now;
    memset(m_aMouseMove, 0, sizeof(m_aMouseMove));
    memset(m_aKeyPresses, 0, sizeof(m_aKeyPresses));

    // The last buffered key repeats while it is held: a key let go while no events were
    // buffered (its release unrecorded) must not repeat on.
    if (m_nMode != 0 && IsKey(m_nLastKey) && (m_aKeyOptions[m_nLastKey] & KEYOPT_REPEAT) &&
        m_aKeyState[m_nLastKey] != 0) {
        const float since = now - m_fLastTime;
        // Only the last buffered key repeats, at most once per refresh: with the defaults first
        // after 0.25 seconds, then every 0.03. A double click matches neither state and so does
        // not repeat. RecordKey is called directly because the stored code is already swapped;
        // PutKey would swap a mouse button back.
        if ((m_nLastState == KEYEVENT_PRESS && since >= m_fRepeatDelay - kTimeSlack) ||
            (m_nLastState == KEYEVENT_REPEAT && since >= m_fRepeatInterval - kTimeSlack))
            RecordKey(m_nLastKey, KEYEVENT_REPEAT);
    }
    return 1;
    unguard;
}

int cInputSystem::PutKey(int key, int state)
{
    if (!IsKey(key))
        return 0;
    if (m_bSwapButtons && (key == KEY_MOUSE1 || key == KEY_MOUSE2))
        key = key == KEY_MOUSE1 ? KEY_MOUSE2 : KEY_MOUSE1;
    return RecordKey(key, state);
}

// Checks no range and swaps nothing: the key must be valid and final, as PutKey and Refresh hand
// it over.
int cInputSystem::RecordKey(int key, int state)
{
    const bool shiftKey = key == KEY_LSHIFT || key == KEY_RSHIFT;
    // Repeats carry another state and pass this by, so holding caps lock toggles it only once and
    // adds no presses.
    if (state == KEYEVENT_PRESS) {
        m_aKeyTime[key] = m_fNow;
        m_aKeyState[key] = 1;
        ++m_aKeyPresses[key];
        if (shiftKey)
            m_bShift = 1;
        else if (key == KEY_CAPSLOCK)
            m_bCapsLock = m_bCapsLock ? 0 : 1;
    } else if (state == KEYEVENT_RELEASE) {
        m_aKeyTime[key] = m_fNow;
        m_aKeyState[key] = 0;
        if (shiftKey)
            m_bShift = 0;
    }

    // The time runs from the key's last buffered event, usually its release, and an event of
    // another key in between breaks the pair. With the default 0.25, a release at 1.00 and a press
    // at 1.20 make a double click. A third quick press counts as one again.
    if (key == m_nLastKey && state == KEYEVENT_PRESS && (m_aKeyOptions[key] & KEYOPT_DOUBLECLICK) &&
        m_fNow - m_fLastTime < m_fDoubleClickTime - kTimeSlack)
        state = KEYEVENT_DOUBLECLICK;

    if (m_nMode != 0) {
        // A full buffer drops the event without a message and ends any repeat.
        if (m_Events.Count() < m_Events.GetCapacity() - 1) {
            m_fLastTime = m_fNow;
            m_nLastKey = key;
            m_nLastState = state;
            // Shift and caps lock are stored with the event, so a reader that comes later still
            // sees them as they were when the key changed.
            m_Events.Put(tInputEvent{ key, state, m_bShift, m_bCapsLock });
        } else {
            m_nLastState = KEYEVENT_RELEASE;
        }
    }
    return 1;
}

// Turns a level into events at its edges only: an analog key going 0, 120, 200, 0 gives a press at
// 120, nothing at 200 and a release at 0.
void cInputSystem::PressKey(int key, int value)
{
    if (!IsKey(key))
        return;
    const int32_t old = m_aKeyState[key];
    if (old == 0 && value > 0)
        PutKey(key, KEYEVENT_PRESS);
    else if (old != 0 && value == 0)
        PutKey(key, KEYEVENT_RELEASE);
    // Recorded under the code given, also for swapped mouse buttons; an analog key keeps its value.
    m_aKeyState[key] = value;
}

int cInputSystem::KeyDown(int key) const
{
    // The press count makes a key that went down and up within one tick read as down until the
    // next Refresh.
    return IsKey(key) && (m_aKeyState[key] != 0 || m_aKeyPresses[key] != 0) ? 1 : 0;
}

int cInputSystem::KeyPressed(int key) const
{
    return IsKey(key) ? m_aKeyPresses[key] : 0;
}

// Answers 0 and leaves both outputs alone when the buffer is empty; either pointer may be null.
int cInputSystem::GetKey(int* key, int* state)
{
    tInputEvent event;
    if (!m_Events.Get(&event))
        return 0;
    if (key)
        *key = event.m_nKey;
    if (state)
        *state = event.m_nState;
    return 1;
}

// Tells the state of the event that GetKey would take next, so it has to be asked before that
// call; the same holds for GetCapsLock.
int cInputSystem::GetShifted() const
{
    return m_Events.Count() ? m_Events.Peek().m_bShift : 0;
}

int cInputSystem::GetCapsLock() const
{
    return m_Events.Count() ? m_Events.Peek().m_bCapsLock : 0;
}

void cInputSystem::Update()
{
    float* const carry[2] = { &m_fCarryX, &m_fCarryY };
    for (int axis = 0; axis < 2; ++axis) {
        const int32_t raw = m_aMouseMove[axis];
        const double sign = raw < 0 ? -1.0 : 1.0;
        const double scaled = std::fabs(double(raw) * m_fMouseSpeed);
        // The power works on the size and the sign is put back after it. With speed 1 and exponent
        // 1.1, a raw -10 gives -12.589: the cursor moves -12 and -0.589 is carried, so the same
        // count next tick gives -13.178 and moves -13. Slow movement thus adds up instead of being
        // cut off.
        const double moved = sign * std::pow(scaled, double(m_fMouseAcc)) + *carry[axis];
        const int32_t whole = int32_t(moved);
        m_aMouseMove[axis] = whole;
        m_aAxes[0][axis] += whole;
        *carry[axis] = float(moved - whole);
    }
    // The third axis takes its raw counts, with neither speed nor acceleration, and is not
    // clipped.
    m_aAxes[0][2] += m_aMouseMove[2];

    const int32_t low[2] = { m_nClipXMin, m_nClipYMin };
    const int32_t high[2] = { m_nClipXMax, m_nClipYMax };
    for (int axis = 0; axis < 2; ++axis) {
        // The lower bound is included and the upper one is not: 0 to 1024 allows 0 .. 1023. The
        // upper test comes last, so it wins when the range is empty.
        if (m_aAxes[0][axis] < low[axis])
            m_aAxes[0][axis] = low[axis];
        if (m_aAxes[0][axis] >= high[axis])
            m_aAxes[0][axis] = high[axis] - 1;
    }
    // The cursor has moved as without the option: only the reported movement turns round.
    if (m_bSwapYAxis)
        m_aMouseMove[1] = -m_aMouseMove[1];
}

float cInputSystem::GetAxeVal(int key) const
{
    if (!IsKey(key))
        return 0.0f;
    if (key >= KEY_MOUSE_XPLUS && key <= KEY_WHEEL_DOWN) {
        // Two neighbouring codes share an axis, the plus direction first. For a movement of -7 the
        // minus code answers 7, while the plus code drops through to the plain key answer at the
        // end.
        const int32_t v = m_aMouseMove[(key - KEY_MOUSE_XPLUS) / 2];
        const bool plus = (key - KEY_MOUSE_XPLUS) % 2 == 0;
        if (plus && v >= 0)
            return float(v);
        if (!plus && v <= 0)
            return float(-v);
    } else if (key >= KEY_JOY_FIRST) {
        const int device = (key - KEY_JOY_FIRST) / KEY_JOY_CODES;
        const int index = (key - KEY_JOY_FIRST) % KEY_JOY_CODES;
        // Hat directions have no axis value and answer -1; buttons pass both tests and are
        // answered as keys below.
        if (index >= KEY_JOY_HATS)
            return -1.0f;
        if (index >= KEY_JOY_AXES) {
            const int direction = index - KEY_JOY_AXES;
            // With 500 stored on axis 1, direction 3 answers 0.5 and direction 2 answers 0; with
            // -500 it is the other way round.
            const int32_t sign = m_aAxisSign[direction];
            const int32_t v = m_aAxes[1 + device][direction / 2];
            if ((sign < 0 && v <= 0) || (sign > 0 && v >= 0))
                return float(v) * float(sign) * 0.001f;
            return 0.0f;
        }
    }
    // The factor is 1/255, so an analog state of 255 reads as 1.
    if (m_aKeyCaps[key] & KEYCAP_ANALOG)
        return float(m_aKeyState[key]) * 0.003921569f;
    return m_aKeyState[key] ? 1.0f : 0.0f;
}

const char* cInputSystem::GetKeyName(int key) const
{
    if (!IsKey(key))
        return "Invalid key";
    auto nameOf = [this](int code) {
        const char* name = m_pKeyNames[code].m_pszName;
        return name ? name : "<>";
    };
    if (key < KEY_JOY_FIRST)
        return nameOf(key);
    const int device = (key - KEY_JOY_FIRST) / KEY_JOY_CODES;
    // All game devices share the names of the first one's codes: the device's offset is taken off
    // for the lookup, and the number shown counts from 1.
    snprintf(s_szKeyName, sizeof(s_szKeyName), "Joy%d-%s", device + 1, nameOf(key - KEY_JOY_CODES * device));
    return s_szKeyName;
}

char cInputSystem::Scan2ASCII(int key, int shifted) const
{
    if (key < 0 || key > KEY_MOUSE1)
        return 0;
    return shifted ? m_pKeyNames[key].m_cShifted : m_pKeyNames[key].m_cPlain;
}

void cInputSystem::ClipMouse(int xMin, int yMin, int xMax, int yMax)
{
    m_nClipXMin = xMin;
    m_nClipYMin = yMin;
    m_nClipXMax = xMax;
    m_nClipYMax = yMax;
}

void cInputSystem::SetKeyDoubleClick(int key, int enable)
{
    if (!IsKey(key))
        return;
    // Only the lowest bit counts, so 2 switches the option off.
    if (enable & 1)
        m_aKeyOptions[key] |= KEYOPT_DOUBLECLICK;
    else
        m_aKeyOptions[key] &= ~KEYOPT_DOUBLECLICK;
}

void cInputSystem::SetKeyRepeat(int key, int enable)
{
    if (!IsKey(key))
        return;
    if (enable & 1)
        m_aKeyOptions[key] |= KEYOPT_REPEAT;
    else
        m_aKeyOptions[key] &= ~KEYOPT_REPEAT;
}

void cInputSystem::SetCustomKeyNames(const tKeyName* table)
{
    // The table is kept by pointer and indexed by key code, so it must outlive its use here and
    // cover the codes asked for.
    m_pKeyNames = table ? table : BuiltInKeyNames();
}

void cInputSystem::InitKeyTables()
{
    // A custom table is dropped here, so one set before Init has to be set again afterwards.
    m_pKeyNames = BuiltInKeyNames();
}
