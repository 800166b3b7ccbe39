/*
 * Checks the functions that turn SDL's key, button, hat and axis values into the numbers the input
 * devices report. Input without a counterpart gives 0 for a key, -1 for a button and kHatCentred
 * for a hat.
 */
#include "platform/input/DeviceMap.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace platform;

TEST(DeviceMap, ScancodesBecomeTheKeyboardCodes)
{
    // The numbers are plain int so that values outside SDL's range can be listed.
    // SDL_NUM_SCANCODES is one past the last scancode, so both ends need a bounds check.
    const struct { int sdl; int code; } cases[] = {
        { SDL_SCANCODE_ESCAPE, 1 },     { SDL_SCANCODE_A, 30 },      { SDL_SCANCODE_GRAVE, 0x29 },
        { SDL_SCANCODE_F11, 0x57 },     { SDL_SCANCODE_KP_ENTER, 156 }, { SDL_SCANCODE_RCTRL, 157 },
        { SDL_SCANCODE_RALT, 184 },     { SDL_SCANCODE_UP, 200 },    { SDL_SCANCODE_LEFT, 203 },
        { SDL_SCANCODE_RIGHT, 205 },    { SDL_SCANCODE_DOWN, 208 },  { SDL_SCANCODE_DELETE, 211 },
        { SDL_SCANCODE_0, 11 },         { SDL_SCANCODE_Z, 44 },      { SDL_SCANCODE_PRINTSCREEN, 0xB7 },
        { SDL_SCANCODE_KP_0, 82 },      { SDL_SCANCODE_LSHIFT, 42 }, { SDL_SCANCODE_RSHIFT, 54 },
        // Keys the table does not know, and numbers that are no scancode at all.
        { SDL_SCANCODE_UNKNOWN, 0 },    { SDL_SCANCODE_F24, 0 },     { SDL_SCANCODE_KBDILLUMUP, 0 },
        { SDL_NUM_SCANCODES - 1, 0 },   { SDL_NUM_SCANCODES, 0 },    { -1, 0 },
        { 1 << 30, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapScancode(c.sdl), c.code) << c.sdl;
}

TEST(DeviceMap, MouseButtonsHatsAndAxes)
{
    // SDL counts from 1 with the middle button second; the result counts from 0 with the right
    // button second.
    const struct { int sdl; int button; } buttons[] = {
        { SDL_BUTTON_LEFT, 0 }, { SDL_BUTTON_RIGHT, 1 }, { SDL_BUTTON_MIDDLE, 2 }, { SDL_BUTTON_X1, 3 },
        { SDL_BUTTON_X2, 4 },   { 0, -1 },               { 6, -1 },                 { 255, -1 },
    };
    for (const auto& c : buttons)
        EXPECT_EQ(MapMouseButton(c.sdl), c.button) << c.sdl;

    // SDL gives a bit per direction, and the result is hundredths of a degree clockwise from up:
    // right and down together make 13500.
    const struct { int sdl; int32_t hundredths; } hats[] = {
        { SDL_HAT_CENTERED, kHatCentred }, { SDL_HAT_UP, 0 },          { SDL_HAT_RIGHTUP, 4500 },
        { SDL_HAT_RIGHT, 9000 },           { SDL_HAT_RIGHTDOWN, 13500 }, { SDL_HAT_DOWN, 18000 },
        { SDL_HAT_LEFTDOWN, 22500 },       { SDL_HAT_LEFT, 27000 },    { SDL_HAT_LEFTUP, 31500 },
        // Opposite directions cancel.
        { SDL_HAT_UP | SDL_HAT_DOWN, kHatCentred }, { SDL_HAT_UP | SDL_HAT_DOWN | SDL_HAT_RIGHT, 9000 },
        { 0x0F, kHatCentred },
    };
    for (const auto& c : hats)
        EXPECT_EQ(MapHat(c.sdl), c.hundredths) << c.sdl;

    // The signed range is shifted up by 32768, so an axis at rest reads 32768.
    EXPECT_EQ(MapAxis(-32768), 0);
    EXPECT_EQ(MapAxis(0), 32768);
    EXPECT_EQ(MapAxis(32767), 65535);
}
