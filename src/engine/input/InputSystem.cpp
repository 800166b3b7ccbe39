#include "engine/input/InputSystem.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"

cInputSystem* g_pInputSystem = nullptr;

namespace {

// Scan codes of the main keyboard block, unshifted and shifted (US layout).
struct tScanChar
{
    uint8_t m_nCode;
    char m_cPlain;
    char m_cShifted;
};
constexpr tScanChar kScanChars[] = {
    { 0x02, '1', '!' }, { 0x03, '2', '@' }, { 0x04, '3', '#' }, { 0x05, '4', '$' }, { 0x06, '5', '%' },
    { 0x07, '6', '^' }, { 0x08, '7', '&' }, { 0x09, '8', '*' }, { 0x0A, '9', '(' }, { 0x0B, '0', ')' },
    { 0x0C, '-', '_' }, { 0x0D, '=', '+' }, { 0x10, 'q', 'Q' }, { 0x11, 'w', 'W' }, { 0x12, 'e', 'E' },
    { 0x13, 'r', 'R' }, { 0x14, 't', 'T' }, { 0x15, 'y', 'Y' }, { 0x16, 'u', 'U' }, { 0x17, 'i', 'I' },
    { 0x18, 'o', 'O' }, { 0x19, 'p', 'P' }, { 0x1A, '[', '{' }, { 0x1B, ']', '}' }, { 0x1E, 'a', 'A' },
    { 0x1F, 's', 'S' }, { 0x20, 'd', 'D' }, { 0x21, 'f', 'F' }, { 0x22, 'g', 'G' }, { 0x23, 'h', 'H' },
    { 0x24, 'j', 'J' }, { 0x25, 'k', 'K' }, { 0x26, 'l', 'L' }, { 0x27, ';', ':' }, { 0x28, '\'', '"' },
    { 0x29, '`', '~' }, { 0x2B, '\\', '|' }, { 0x2C, 'z', 'Z' }, { 0x2D, 'x', 'X' }, { 0x2E, 'c', 'C' },
    { 0x2F, 'v', 'V' }, { 0x30, 'b', 'B' }, { 0x31, 'n', 'N' }, { 0x32, 'm', 'M' }, { 0x33, ',', '<' },
    { 0x34, '.', '>' }, { 0x35, '/', '?' }, { 0x39, ' ', ' ' },
};

} // namespace

cInputSystem::cInputSystem()
{
    memset(m_aKeys, 0, sizeof(m_aKeys));
}

cInputSystem::~cInputSystem() {}

int cInputSystem::Acquire()
{
    m_nAcquired = 1;
    return 1;
}

int cInputSystem::UnAcquire()
{
    m_nAcquired = 0;
    return 1;
}

void cInputSystem::Refresh() {}

void cInputSystem::SetMode(int mode)
{
    if (mode != m_nMode)
        m_Events.clear();
    m_nMode = mode;
}

int cInputSystem::GetKey(int* code, int* kind)
{
    if (m_Events.empty())
        return 0;
    const tKeyEvent event = m_Events.front();
    m_Events.pop_front();
    if (code)
        *code = event.m_nCode;
    if (kind)
        *kind = event.m_nKind;
    return 1;
}

int cInputSystem::GetShifted() const
{
    return m_Events.empty() ? 0 : m_Events.front().m_bShifted;
}

char cInputSystem::Scan2ASCII(int code, int shifted) const
{
    for (const tScanChar& entry : kScanChars)
        if (entry.m_nCode == code)
            return shifted ? entry.m_cShifted : entry.m_cPlain;
    return 0;
}

void cInputSystem::ClipMouse(int left, int top, int right, int bottom)
{
    m_nMouseLeft = left;
    m_nMouseTop = top;
    m_nMouseRight = right;
    m_nMouseBottom = bottom;
}

void cInputSystem::QueueKey(int code, int kind, int shifted)
{
    if (m_nMode == 1)
        m_Events.push_back(tKeyEvent{ code, kind, shifted });
}

void InputDone()
{
    guard(InputDone);
    if (g_pInputSystem) {
        delete g_pInputSystem;
        g_pInputSystem = nullptr;
    }
    unguard;
}

void InputInit(void* window, void* instance, int flags)
{
    guard(InputInit);
    if (!g_pInputSystem) {
        g_pInputSystem = new cInputSystem;
    }
    static tShutdownRecord record = { InputDone, "InputDone", nullptr };
    cDebugSystem::RegisterShutdownFunction(&record);
    unguard;
}
