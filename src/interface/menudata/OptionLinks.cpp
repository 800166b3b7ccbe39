/*
 * Turns stored options into menu rows and hint texts. A typical provider reads a console variable,
 * a game setting, the profile or g_VideoOptions, formats the value and passes it to Row, which
 * adds it to the caller's list. The video providers first walk the probed tree from the API item
 * to the adapter, the windowed or full-screen mode, its colour depths and the lists beneath them.
 * They may correct g_VideoOptions on the way, so showing a page can change what the next step
 * starts from. The step commands use the same tree lookups, which keeps steps and rows on the same
 * lists.
 */
#include "interface/menudata/OptionLinks.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/console/Console.h"
#include "engine/render/front/Render.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/render/probe/RenderItemDesc.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/module/GameConsole.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/profile/ProfileManager.h"
#include "interface/menudata/OptionCommands.h"
#include "interface/menudata/RenderOptions.h"

// Starts as zeros; BackupGameOptions loads the real values, and the video steps and rows then
// change them in place.
tVideoOptions g_VideoOptions = {};

namespace {

// Answered by the providers that select no row; GetStickSensitivity answers the stored sensitivity
// instead.
constexpr int kKeepSelection = -2;
// Index 0 is "ON". Indicator bytes index this directly, so a stored 0 means on, while
// GetMenuOptState turns a non-zero state into index 0.
const char* const kOnOff[] = { "ON", "OFF" };
const char* const kControlTypes[] = { "BOAT", "FISH" };
const char* const kSensitivities[] = { "CONSTANT", "SLOW", "FAST" };
// Same order as kSensitivities; the stored sensitivity indexes both meanings, so they must change
// together.
const char* const kSensitivityInfo[] = {
    "Accurate and fast rod movement, perfect for most fishing situations",
    "Slow and precise rod movement",
    "Fast rod movement, used for quick and jerky lure control",
};

// The text is often a caller's local buffer, which ends when that caller returns.
int Row(cList<tMenuListRow>* rows, const char* text, int32_t disabled = 0)
{
    AddMenuRow(rows, text, nullptr, disabled);
    return kKeepSelection;
}

cConsoleVar* Var(const char* name)
{
    return g_pConsole ? g_pConsole->FindVar(name) : nullptr;
}

// A copy of the variable clamped and scaled, as "%.0f%%"; no row without the variable.
int PercentRow(cList<tMenuListRow>* rows, const char* name, float low, float high, float factor)
{
    cConsoleVar* var = Var(name);
    if (!var)
        return kKeepSelection;
    char text[32];
    // Only the copy is clamped; the variable keeps its value. A view scale of 1.25 with factor 100
    // shows "125%", and one of 9 is held to 4 and shows "400%".
    snprintf(text, sizeof text, "%.0f%%", double(std::clamp(var->GetNumber(), low, high) * factor));
    return Row(rows, text);
}

// "%d %%" of the variable cut toward zero, clamped first when low < high.
int WholePercentRow(cList<tMenuListRow>* rows, const char* name, float low, float high)
{
    cConsoleVar* var = Var(name);
    if (!var)
        return kKeepSelection;
    float value = var->GetNumber();
    // Equal bounds switch the clamp off, which is how gamma is shown as stored. The cut to int
    // below drops the fraction: 59.9 shows "59 %".
    if (low < high)
        value = std::clamp(value, low, high);
    char text[32];
    snprintf(text, sizeof text, "%d %%", int(value));
    return Row(rows, text);
}

// The indicators: 0 "ON", 1 "OFF", any other value no row.
int IndicatorRow(cList<tMenuListRow>* rows, uint8_t value)
{
    return value < 2 ? Row(rows, kOnOff[value]) : kKeepSelection;
}

int8_t FishingScheme()
{
    // Without a profile the answer is -1, which matches no numbered scheme and leads the hint
    // texts to their default.
    return g_pProfileManager ? g_pProfileManager->m_cFishingScheme : -1;
}

// Lets a null item through, so lookups can be chained and checked once at the end.
const cRenderItemDesc* Child(const cRenderItemDesc* item, int32_t value)
{
    return item ? item->FindChild(value, false) : nullptr;
}

// The mode item's colour depth of that value, or null.
const cRenderItemDesc* ColourDepth(const cRenderItemDesc* mode, int32_t bits)
{
    return Child(mode, bits);
}

// A colour depth's value, or the working one when the mode lists none for it.
void KeepOfferedDepth(const cRenderItemDesc* mode, int32_t& working)
{
    // Only a window is corrected, to the mode's first depth; in full screen an unlisted value
    // stays. The mode is used unchecked, so callers must rule out null first.
    if (!ColourDepth(mode, working) && g_VideoOptions.m_nWindowed && mode->GetChildCount() > 0)
        working = int32_t(mode->Get(0)->GetValue(0));
}

int WaterRow(cList<tMenuListRow>* rows, const char* name, int supported)
{
    cConsoleVar* var = Var(name);
    const int value = var ? int(var->GetNumber()) : 0;
    // An unsupported effect shows a disabled "OFF" whatever the variable holds. A missing variable
    // counts as 0, also "OFF".
    return supported ? GetMenuOptState(value, rows, 0) : GetMenuOptState(0, rows, 1);
}

} // namespace

// Non-zero is "ON" here, the reverse of IndicatorRow; choose between them by how the value is
// stored.
int GetMenuOptState(int state, cList<tMenuListRow>* rows, int32_t disabled)
{
    return Row(rows, kOnOff[state ? 0 : 1], disabled);
}

int GetVideoOption(cList<tMenuListRow>* rows, int bits)
{
    char text[32];
    snprintf(text, sizeof text, "%d BIT", bits);
    return Row(rows, text);
}

// Offsets are already in percent, so the factor is 1; the sizes below are ratios from 0.5 to 4,
// shown as 50% to 400%.
int GetVideoHorizOffset(cList<tMenuListRow>* rows) { return PercentRow(rows, "rViewOffsetX", -100.0f, 100.0f, 1.0f); }
int GetVideoVertOffset(cList<tMenuListRow>* rows) { return PercentRow(rows, "rViewOffsetY", -100.0f, 100.0f, 1.0f); }
int GetVideoHorizSize(cList<tMenuListRow>* rows) { return PercentRow(rows, "rViewScaleX", 0.5f, 4.0f, 100.0f); }
int GetVideoVertSize(cList<tMenuListRow>* rows) { return PercentRow(rows, "rViewScaleY", 0.5f, 4.0f, 100.0f); }
int GetMasterVolume(cList<tMenuListRow>* rows) { return PercentRow(rows, "snd_gain", 0.0f, 100.0f, 1.0f); }
int GetEnvironment(cList<tMenuListRow>* rows) { return PercentRow(rows, "snd_gainClass3", 0.0f, 100.0f, 1.0f); }
int GetSoundEffects(cList<tMenuListRow>* rows) { return PercentRow(rows, "snd_gainClass1", 0.0f, 100.0f, 1.0f); }
int GetMusic(cList<tMenuListRow>* rows) { return PercentRow(rows, "snd_gainClass2", 0.0f, 100.0f, 1.0f); }
int GetGuideVolume(cList<tMenuListRow>* rows) { return PercentRow(rows, "snd_gainClass5", 0.0f, 100.0f, 1.0f); }

int GetGuide(cList<tMenuListRow>* rows) { return GetMenuOptState(g_GameSettings.m_byGuide, rows, 0); }
int GetVibration(cList<tMenuListRow>* rows) { return GetMenuOptState(g_GameState.m_byVibration, rows, 0); }

// The byte is shown as an indicator: 0 gives "ON", 1 gives "OFF". Without a profile manager there
// is no row.
int GetInvertAxes(cList<tMenuListRow>* rows)
{
    return g_pProfileManager ? IndicatorRow(rows, g_pProfileManager->m_byInvertAxes) : kKeepSelection;
}

int GetControlType(cList<tMenuListRow>* rows)
{
    const uint8_t type = g_GameState.m_byControlType;
    return type < 2 ? Row(rows, kControlTypes[type]) : kKeepSelection;
}

int GetControlSchemes(cList<tMenuListRow>* rows)
{
    const uint8_t type = g_GameState.m_byControlType;
    if (type > 1 || !g_pProfileManager)
        return kKeepSelection;
    // Schemes are stored from 0 and shown from 1: a stored 0 reads "SET 1". The control type
    // decides which of the two schemes is shown.
    const int scheme = type == 0 ? g_pProfileManager->m_cBoatScheme : g_pProfileManager->m_cFishingScheme;
    char text[32];
    snprintf(text, sizeof text, "SET %d", scheme + 1);
    return Row(rows, text);
}

int GetStickSensitivity(cList<tMenuListRow>* rows)
{
    // A reference, so the limit below is written back to the game state and not just applied to
    // the answer.
    uint8_t& sensitivity = g_GameState.m_byStickSensitivity;
    sensitivity = std::min<uint8_t>(sensitivity, 3);
    for (const char* name : kSensitivities)
        AddMenuRow(rows, name, nullptr, 0);
    return sensitivity;
}

const char* GetSensitivityInfo()
{
    uint8_t& sensitivity = g_GameState.m_byStickSensitivity;
    // 2 is the last index of kSensitivityInfo, so a larger stored value is lowered to it, in the
    // game state too, before it indexes the table.
    sensitivity = std::min<uint8_t>(sensitivity, 2);
    return kSensitivityInfo[sensitivity];
}

int GetStickAcceleration(cList<tMenuListRow>* rows)
{
    uint8_t& acceleration = g_GameState.m_byStickAcceleration;
    // Written back as well: a stored 180 becomes 100 and shows "100%".
    acceleration = std::min<uint8_t>(acceleration, 100);
    char text[32];
    snprintf(text, sizeof text, "%.0f%%", double(acceleration));
    return Row(rows, text);
}

int GetHud(cList<tMenuListRow>* rows) { return IndicatorRow(rows, g_GameState.m_byHud); }
int GetBiteIndicator(cList<tMenuListRow>* rows) { return IndicatorRow(rows, g_GameState.m_byBiteIndicator); }
int GetTensionIndicator(cList<tMenuListRow>* rows) { return IndicatorRow(rows, g_GameState.m_byTensionIndicator); }
int GetLineLengthIndicator(cList<tMenuListRow>* rows) { return IndicatorRow(rows, g_GameState.m_byLineLengthIndicator); }
int GetCastIndicator(cList<tMenuListRow>* rows) { return IndicatorRow(rows, g_GameState.m_byCastIndicator); }

int GetMouseSpeed(cList<tMenuListRow>* rows)
{
    // The added half hundredth keeps the cut to int from losing one to float error: 0.7 becomes
    // 0.705, then 70.5, and shows "70 %". A missing variable reads -1000 and is held to 0.5,
    // showing "50 %".
    const float speed = std::clamp(OptionValue("input_mouse_speed") + 0.005f, 0.5f, 1.5f);
    char text[32];
    snprintf(text, sizeof text, "%d %%", int(speed * 100.0f));
    return Row(rows, text);
}

const cRenderItemDesc* GetVideoApiItem()
{
    const cRenderItemDesc* root = g_pRenderInterface ? g_pRenderInterface->GetDesc() : nullptr;
    return root ? root->FindChild("DirectX", false) : nullptr;
}

const cRenderItemDesc* GetVideoModeItem()
{
    cConsoleVar* adapter = Var("r_adapter");
    if (!adapter)
        return nullptr;
    // The adapter comes from the console variable but the windowed value from the working copy.
    // Toggling windowed therefore changes the lists at once, while a stepped adapter changes them
    // only after the apply.
    const int32_t number = int32_t(adapter->GetNumber());
    return Child(Child(GetVideoApiItem(), number), g_VideoOptions.m_nWindowed);
}

const cRenderItemDesc* GetResItem()
{
    // Only the variable's existence matters here; the mode lookup uses the working windowed value.
    if (!Var("r_windowed"))
        return nullptr;
    const cRenderItemDesc* mode = GetVideoModeItem();
    // Resolutions are read from the first colour depth, whichever depth is selected.
    const cRenderItemDesc* depth = mode ? mode->Get(0) : nullptr;
    return depth ? depth->FindChild("Resolutions", false) : nullptr;
}

int GetResIndex(int width, int height)
{
    const cRenderItemDesc* list = GetResItem();
    // A null list skips the loop and ends in -1, like a size that is not listed. Width and height
    // must both match.
    for (int i = 0; list && i < list->GetChildCount(); ++i) {
        const cRenderItemDesc* size = list->Get(i);
        if (int(size->GetValue(0)) == width && int(size->GetValue(1)) == height)
            return i;
    }
    return -1;
}

bool ResExists(int width, int height) { return GetResIndex(width, height) >= 0; }

int GetVideoResolution(cList<tMenuListRow>* rows)
{
    tVideoOptions& video = g_VideoOptions;
    // An unlisted working size falls back to the renderer's current one. That may be unlisted too,
    // as with a freely sized window, and is still shown.
    if (!ResExists(video.m_nWidth, video.m_nHeight) && g_pRender) {
        video.m_nWidth = g_pRender->m_nDisplayWidth;
        video.m_nHeight = g_pRender->m_nDisplayHeight;
    }
    char text[48];
    snprintf(text, sizeof text, "%d x %d", video.m_nWidth, video.m_nHeight);
    Row(rows, text);
    // Return on the row changes the window to the resolution it shows.
    if (rows && rows->GetCount() > 0) {
        // The longest result, two 11-character numbers, takes 38 bytes with its terminator and
        // fits the 48. For 1920 by 1080 the command is "AppResolution 1920 1080".
        snprintf(text, sizeof text, "AppResolution %d %d", video.m_nWidth, video.m_nHeight);
        // The list may already hold other rows, so the new one is reached as the last.
        CopyString(&rows->GetAt(rows->GetCount() - 1)->m_pszCommand, text);
    }
    return kKeepSelection;
}

// The equal bounds leave gamma unclamped, unlike brightness and contrast.
int GetVideoGamma(cList<tMenuListRow>* rows) { return WholePercentRow(rows, "r_gamma", 0.0f, 0.0f); }
int GetVideoBrightness(cList<tMenuListRow>* rows) { return WholePercentRow(rows, "r_brightness", 0.0f, 100.0f); }
int GetVideoContrast(cList<tMenuListRow>* rows) { return WholePercentRow(rows, "r_contrast", 0.0f, 100.0f); }

int GetVideoAdapter(cList<tMenuListRow>* rows)
{
    const cRenderItemDesc* api = GetVideoApiItem();
    if (!api || api->GetChildCount() == 0)
        return kKeepSelection;
    int32_t& adapter = g_VideoOptions.m_nAdapter;
    // An index outside the list, such as the -1000 of a missing r_adapter, is reset to the first
    // adapter in the working copy, so a later apply writes 0.
    if (adapter < 0 || adapter >= api->GetChildCount())
        adapter = 0;
    const char* name = api->Get(adapter)->GetName();
    return Row(rows, name ? name : "");
}

int GetVideoWindowed(cList<tMenuListRow>* rows) { return GetMenuOptState(g_VideoOptions.m_nWindowed, rows, 0); }

int GetVideoTextureDepth(cList<tMenuListRow>* rows)
{
    const cRenderItemDesc* mode = GetVideoModeItem();
    if (!mode)
        return kKeepSelection;
    // Corrected before the row is built, so the text and the working value agree.
    KeepOfferedDepth(mode, g_VideoOptions.m_nTextureBpp);
    return GetVideoOption(rows, g_VideoOptions.m_nTextureBpp);
}

int GetVideoColorBpp(cList<tMenuListRow>* rows)
{
    const cRenderItemDesc* mode = GetVideoModeItem();
    if (!mode)
        return kKeepSelection;
    KeepOfferedDepth(mode, g_VideoOptions.m_nDisplayBpp);
    return GetVideoOption(rows, g_VideoOptions.m_nDisplayBpp);
}

int GetVideoDepthBpp(cList<tMenuListRow>* rows)
{
    tVideoOptions& video = g_VideoOptions;
    const cRenderItemDesc* mode = GetVideoModeItem();
    if (!mode)
        return kKeepSelection;
    // The depth-buffer list hangs under the texture depth, so in a window that depth is settled
    // first, as SelectVideoDepthBpp does.
    if (video.m_nWindowed && mode->GetChildCount() > 0)
        video.m_nTextureBpp = int32_t(mode->Get(0)->GetValue(0));
    const cRenderItemDesc* depth = ColourDepth(mode, video.m_nTextureBpp);
    const cRenderItemDesc* buffers = depth ? depth->FindChild("ZbufferBpp", false) : nullptr;
    if (!buffers)
        return kKeepSelection;
    // In a window an unlisted depth-buffer value is replaced by the first one offered; in full
    // screen it is shown unchanged.
    if (!Child(buffers, video.m_nZBufferBpp) && video.m_nWindowed && buffers->GetChildCount() > 0)
        video.m_nZBufferBpp = int32_t(buffers->Get(0)->GetValue(0));
    return GetVideoOption(rows, video.m_nZBufferBpp);
}

int GetDofState(cList<tMenuListRow>* rows) { return GetMenuOptState(g_GameSettings.m_byDof, rows, 0); }
int GetRaysState(cList<tMenuListRow>* rows) { return GetMenuOptState(g_GameSettings.m_byRays, rows, 0); }
int GetDirtState(cList<tMenuListRow>* rows) { return GetMenuOptState(g_GameSettings.m_byDirt, rows, 0); }
int GetAdvSkyState(cList<tMenuListRow>* rows) { return GetMenuOptState(g_GameSettings.m_byAdvancedSky, rows, 0); }
int GetReflectState(cList<tMenuListRow>* rows) { return WaterRow(rows, "rWaterReflect", Support_Reflection()); }
int GetRefractState(cList<tMenuListRow>* rows) { return WaterRow(rows, "rWaterRefract", Support_Refraction()); }

int GetDebugAiFlag(cList<tMenuListRow>* rows) { return GetMenuOptState(g_byDrawAi, rows, 0); }
// Only the value 1 counts as frozen; any other number shows "OFF".
int GetFreezeFlag(cList<tMenuListRow>* rows) { return GetMenuOptState(g_nFreezeFish == 1, rows, 0); }

int GetFreeCameraFlag(cList<tMenuListRow>* rows)
{
    // No camera manager reads as "OFF", so the row is still added.
    return GetMenuOptState(g_pCameraManager && g_pCameraManager->m_nFreeMode, rows, 0);
}

int GetArcadeCast(cList<tMenuListRow>* rows) { return GetMenuOptState(g_GameSettings.m_byArcade, rows, 0); }

int GetCameraUnderwater(cList<tMenuListRow>* rows)
{
    // Here too a missing manager means "OFF", whereas GetInvertAxes adds no row in that case.
    return GetMenuOptState(g_pProfileManager && g_pProfileManager->m_byUnderwaterCamera, rows, 0);
}

// Scheme 0 names the trigger and scheme 1 the thumbstick; other schemes, and no profile, take the
// default. The texts are literals, so the pointer stays valid.
const char* GetCastText1()
{
    switch (FishingScheme()) {
    case 0: return "Pull and hold the left \ntrigger.";
    case 1: return "Click and hold the left \nthumbstick.";
    default: return "Press and hold ###0 ";
    }
}

const char* GetCastText2() { return "Move the rod to put momentum on the lure"; }

// Its cases must match those of GetCastText1, so that the press and release hints name the same
// control.
const char* GetCastText3()
{
    switch (FishingScheme()) {
    case 0: return "Release the left trigger when the rod is in the desired position.";
    case 1: return "Release the left thumbstick when the rod is in the desired position.";
    default: return "Release ###0 when the rod is in the desired position.";
    }
}

const char* GetAvailableControllerText() { return ""; }
