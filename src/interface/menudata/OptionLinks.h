#pragma once
// The data links of the options menus and the developer switches: one row a
// setting, whose text is the stored value, clamped and scaled as the page shows it;
// the stick sensitivity list, which selects the stored sensitivity; and the control
// hint texts, which follow the fishing control scheme.
//
// - Each rows provider but the sensitivity list appends at most one row and answers
//   -2; a console variable that does not exist, or a stored value outside its
//   names, appends none.
// - The providers clamp copies of the console variables; the stored game options
//   they clamp (stick sensitivity and acceleration) are clamped in place.
// - The video rows read the video menu's working values, and bring a working
//   value the probed hardware does not offer back to one it does.

#include <cstdint>

#include "interface/menudata/MenuLinks.h"

class cRenderItemDesc;

// What the video menu steps; the video-mode console variables take them only when
// the menu applies them.
struct tVideoOptions
{
    int32_t m_nWindowed;
    int32_t m_nAdapter;
    int32_t m_nWidth;
    int32_t m_nHeight;
    int32_t m_nDisplayBpp;
    int32_t m_nTextureBpp;
    int32_t m_nZBufferBpp;
};
extern tVideoOptions g_VideoOptions;

// The link ids of these providers, as the menu scripts know them.
enum eOptionLinkId : uint8_t
{
    LINK_VIDEO_HORIZ_OFFSET = 23,
    LINK_VIDEO_VERT_OFFSET = 24,
    LINK_VIDEO_HORIZ_SIZE = 25,
    LINK_VIDEO_VERT_SIZE = 26,
    LINK_SND_VOLUME = 27,
    LINK_SND_ENVIRONMENT = 28,
    LINK_SND_EFFECTS = 29,
    LINK_SND_MUSIC = 30,
    LINK_CTR_VIBRATION = 31,
    LINK_CTR_INVERT_AXES = 32,
    LINK_CTR_TYPE = 33,
    LINK_CTR_SCHEMES = 34,
    LINK_STICK_SENSITIVITY = 35,
    LINK_STICK_ACCELERATION = 36,
    LINK_GP_HUD = 37,
    LINK_GP_BITE_INDICATOR = 38,
    LINK_GP_TENSION_INDICATOR = 39,
    LINK_GP_LINE_LENGTH_INDICATOR = 40,
    LINK_GP_CAST_INDICATOR = 41,
    LINK_DEBUG_AI = 49,
    LINK_FREE_CAMERA = 50,
    LINK_FREEZE = 51,
    LINK_SENSITIVITY_INFO = 94,
    LINK_GUIDE_INDICATOR = 125,
    LINK_GUIDE_TEXT = 126,
    LINK_ARCADE_CAST = 128,
    LINK_CAMERA_UNDERWATER = 129,
    LINK_AVAILABLE_CONTROLLER = 130,
    LINK_CAST1 = 134,
    LINK_CAST2 = 135,
    LINK_CAST3 = 136,
    LINK_VIDEO_RES = 139,
    LINK_VIDEO_GAMMA = 140,
    LINK_VIDEO_ADAPTER = 141,
    LINK_VIDEO_BRIGHTNESS = 142,
    LINK_VIDEO_CONTRAST = 143,
    LINK_VIDEO_WINDOWED = 144,
    LINK_VIDEO_TEXTURE_BPP = 145,
    LINK_VIDEO_COLOR_BPP = 146,
    LINK_VIDEO_DEPTH_BPP = 147,
    LINK_DOF = 148,
    LINK_RAYS = 149,
    LINK_DIRT = 150,
    LINK_ADVSKY = 151,
    LINK_REFLECT = 152,
    LINK_REFRACT = 153,
    LINK_MOUSE_SPEED = 154,
};

int GetVideoHorizOffset(cList<tMenuListRow>* rows);
int GetVideoVertOffset(cList<tMenuListRow>* rows);
int GetVideoHorizSize(cList<tMenuListRow>* rows);
int GetVideoVertSize(cList<tMenuListRow>* rows);
int GetMasterVolume(cList<tMenuListRow>* rows);
int GetEnvironment(cList<tMenuListRow>* rows);
int GetSoundEffects(cList<tMenuListRow>* rows);
int GetMusic(cList<tMenuListRow>* rows);
int GetGuideVolume(cList<tMenuListRow>* rows);
int GetGuide(cList<tMenuListRow>* rows);
int GetVibration(cList<tMenuListRow>* rows);
int GetInvertAxes(cList<tMenuListRow>* rows);
int GetControlType(cList<tMenuListRow>* rows);
int GetControlSchemes(cList<tMenuListRow>* rows);
int GetStickSensitivity(cList<tMenuListRow>* rows);
int GetStickAcceleration(cList<tMenuListRow>* rows);
int GetHud(cList<tMenuListRow>* rows);
int GetBiteIndicator(cList<tMenuListRow>* rows);
int GetTensionIndicator(cList<tMenuListRow>* rows);
int GetLineLengthIndicator(cList<tMenuListRow>* rows);
int GetCastIndicator(cList<tMenuListRow>* rows);
int GetMouseSpeed(cList<tMenuListRow>* rows);
const char* GetSensitivityInfo();

int GetVideoResolution(cList<tMenuListRow>* rows);
int GetVideoGamma(cList<tMenuListRow>* rows);
int GetVideoAdapter(cList<tMenuListRow>* rows);
int GetVideoBrightness(cList<tMenuListRow>* rows);
int GetVideoContrast(cList<tMenuListRow>* rows);
int GetVideoWindowed(cList<tMenuListRow>* rows);
int GetVideoTextureDepth(cList<tMenuListRow>* rows);
int GetVideoColorBpp(cList<tMenuListRow>* rows);
int GetVideoDepthBpp(cList<tMenuListRow>* rows);
int GetDofState(cList<tMenuListRow>* rows);
int GetRaysState(cList<tMenuListRow>* rows);
int GetDirtState(cList<tMenuListRow>* rows);
int GetAdvSkyState(cList<tMenuListRow>* rows);
int GetReflectState(cList<tMenuListRow>* rows);
int GetRefractState(cList<tMenuListRow>* rows);

int GetDebugAiFlag(cList<tMenuListRow>* rows);
int GetFreeCameraFlag(cList<tMenuListRow>* rows);
int GetFreezeFlag(cList<tMenuListRow>* rows);
int GetArcadeCast(cList<tMenuListRow>* rows);
int GetCameraUnderwater(cList<tMenuListRow>* rows);
const char* GetCastText1();
const char* GetCastText2();
const char* GetCastText3();
const char* GetAvailableControllerText();

// One row, "ON" for a non-zero state, else "OFF"; answers -2.
int GetMenuOptState(int state, cList<tMenuListRow>* rows, int32_t disabled);
// One row "%d BIT"; answers -2.
int GetVideoOption(cList<tMenuListRow>* rows, int bits);

// The probed tree's "DirectX" item, null before the hardware is probed.
const cRenderItemDesc* GetVideoApiItem();
// The mode item ("FullScreen" or "Windowed") of the adapter "r_adapter" names and the
// working windowed value; null when a step is missing.
const cRenderItemDesc* GetVideoModeItem();
// The "Resolutions" item of the mode item's first colour depth, or null (also without
// "r_windowed").
const cRenderItemDesc* GetResItem();
bool ResExists(int width, int height);
// The index of that size within GetResItem, -1 when it or the size is missing.
int GetResIndex(int width, int height);
