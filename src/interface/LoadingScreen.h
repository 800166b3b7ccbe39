#pragma once
// The screen shown while a map or the front end loads: a picture chosen for the map
// (or one of eight for the menu), a coloured band whose texture scrolls sideways by a
// twentieth of its width a frame, and the map's or the tournament's text scrolling up.
//
// - MOD_LoadingScreen(1, name) turns it on ("menu" in any case for the front end) and
//   draws one frame at once; a second turn-on keeps the first picture, text and frame
//   count. MOD_LoadingScreen(0, ...) turns it off and releases what it holds.
// - MOD_DrawLoadingScreen draws one complete frame from the loading thread, every
//   100 ms; 1 while the screen is on (also when the frame cannot begin), 0 when off.
// - The state is written only by the turn-on, which ends before the loading thread
//   starts, and the turn-off, which runs after it stopped; no lock guards it.

#include <cstdint>

class cFontMod;
class cMIScrollItems;

struct tLoadingScreen
{
    int32_t m_bActive = 0;
    int32_t m_nFrame = 0;                    // frames drawn since it was turned on
    cMIScrollItems* m_pScroll = nullptr;     // owned while active
    cFontMod* m_pFont = nullptr;             // owned while active
    float m_aBand[4] = {};                   // the band in the 640 x 480 screen
    float m_aBandUV[4] = {};                 // the band's texture rectangle of the last frame
    int32_t m_nPicture = -1;                 // shader indices, -1 when none is held
    int32_t m_nBand = -1;
};
extern tLoadingScreen g_LoadingScreen;

void MOD_LoadingScreen(int on, const char* name);
int MOD_DrawLoadingScreen();
// Draws one frame; the message is not shown.
void MOD_SetLoadingScreenMessage(const char* message);
// Sets the scroll item up and chooses its text for the map being loaded; the menu has none.
void MOD_SetScrollingText(const char* name);
