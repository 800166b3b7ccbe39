#pragma once
// SDL's virtual joysticks for tests: pads that a test attaches, moves and unplugs by hand.
// Their moves reach the input devices when the window's queue is next looked at.

#include <SDL.h>
#include <vector>

namespace test {

// The motor strengths a pad was last asked for, and how often.
struct tRumble
{
    Uint16 m_wLow = 0;
    Uint16 m_wHigh = 0;
    int m_nCalls = 0;
};

#if SDL_VERSION_ATLEAST(2, 24, 0)
inline constexpr bool kVirtualPads = true;
#else
inline constexpr bool kVirtualPads = false;
#endif

// Holds SDL's joystick service for its scope, so that the pads outlive the input
// systems made meanwhile; detaches every pad it made at the end.
class cVirtualPads
{
public:
    cVirtualPads()
    {
        // As the input context asks: pads move without the window's focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        m_bService = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        m_nOthers = m_bService ? SDL_NumJoysticks() : -1;
    }
    ~cVirtualPads()
    {
        while (!m_Pads.empty())
            Detach(m_Pads.back());
        if (m_bService)
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    cVirtualPads(const cVirtualPads&) = delete;
    cVirtualPads& operator=(const cVirtualPads&) = delete;

    // False without virtual pads, or when real devices would take ports too.
    bool Usable() const { return kVirtualPads && m_bService && m_nOthers == 0; }

    // A new pad, null on failure. A gamepad's axes 4 and 5 are its triggers, which SDL
    // starts at full negative deflection.
    // With a rumble record the pad has motors, and it notes what they are asked.
    SDL_Joystick* Attach(const char* name, SDL_JoystickType type = SDL_JOYSTICK_TYPE_FLIGHT_STICK, int axes = 8,
                         int buttons = 32, int hats = 1, tRumble* rumble = nullptr)
    {
#if SDL_VERSION_ATLEAST(2, 24, 0)
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = Uint16(type);
        desc.naxes = Uint16(axes);
        desc.nbuttons = Uint16(buttons);
        desc.nhats = Uint16(hats);
        desc.name = name;
        if (rumble) {
            desc.userdata = rumble;
            desc.Rumble = [](void* user, Uint16 low, Uint16 high) {
                auto* record = static_cast<tRumble*>(user);
                record->m_wLow = low;
                record->m_wHigh = high;
                ++record->m_nCalls;
                return 0;
            };
        }
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        SDL_Joystick* const pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        if (pad)
            m_Pads.push_back(pad);
        return pad;
#else
        return nullptr;
#endif
    }

    // Unplugs the pad.
    void Detach(SDL_Joystick* pad)
    {
        const SDL_JoystickID instance = SDL_JoystickInstanceID(pad);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == instance) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        SDL_JoystickClose(pad);
        for (auto it = m_Pads.begin(); it != m_Pads.end(); ++it)
            if (*it == pad) {
                m_Pads.erase(it);
                break;
            }
    }

private:
    bool m_bService = false;
    int m_nOthers = -1;
    std::vector<SDL_Joystick*> m_Pads;
};

} // namespace test
