/*
 * Steps, backs up, restores and applies the options. Most steps either write a console variable at
 * once or change g_VideoOptions, the working copy that the video rows show. BackupGameOptions
 * comes first: it fills both the kept values and the working copy. The lists a video step moves
 * through come from the probed hardware tree, looked up anew for each step, so an earlier choice
 * can change what a later step finds. SelectVideoOpt dispatches by option number, and for a number
 * outside its table writes the working copy to the console.
 */
#include "interface/menudata/OptionCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/console/Console.h"
#include "engine/render/front/Render.h"
#include "engine/render/probe/RenderItemDesc.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/module/profile/ProfileManager.h"
#include "interface/menudata/OptionLinks.h"

namespace {

// The console values a backup keeps, in the order it copies them.
const char* const kKeptVars[] = {
    "snd_gainClass3", "snd_gain",    "snd_gainClass1", "snd_gainClass2", "rViewOffsetX", "rViewScaleX",
    "rViewOffsetY",   "rViewScaleY", "snd_gainClass5", "r_gamma",        "r_brightness", "r_contrast",
    "input_mouse_speed",
};
constexpr int kKeptCount = int(sizeof kKeptVars / sizeof kKeptVars[0]);
// Parallel to kKeptVars by index. These are zeros until the first backup, so a restore must follow
// one.
float s_afKept[kKeptCount] = {};

// Moves from the entry whose value is the working one by the step, held within the
// list, and takes that entry; nothing when the list or the entry is missing.
void StepWithin(const cRenderItemDesc* list, int32_t& working, int step)
{
    const cRenderItemDesc* at = list ? list->FindChild(working, false) : nullptr;
    if (!at)
        return;
    // The search compares pointers and has no bound of its own: it ends because the entry found
    // above is one of the list's own.
    int index = 0;
    while (list->Get(index) != at)
        ++index;
    // Widened so that a large step cannot overflow before the clamp. With 3 entries, index 1 and
    // step 5 give 6, held to 2.
    const int next = std::clamp<long long>((long long)index + step, 0, list->GetChildCount() - 1);
    working = int32_t(list->Get(next)->GetValue(0));
}

// The named list hangs under the working texture depth, so m_nTextureBpp must be one the mode
// lists before this is called.
const cRenderItemDesc* DepthList(const char* name)
{
    const cRenderItemDesc* mode = GetVideoModeItem();
    const cRenderItemDesc* depth = mode ? mode->FindChild(g_VideoOptions.m_nTextureBpp, false) : nullptr;
    return depth ? depth->FindChild(name, false) : nullptr;
}

void LoadVideoOptions()
{
    tVideoOptions& video = g_VideoOptions;
    // Set before SelectVideoResolution, whose list is looked up through the working windowed
    // value. A missing variable leaves -1000 here.
    video.m_nWindowed = int32_t(OptionValue("r_windowed"));
    video.m_nAdapter = int32_t(OptionValue("r_adapter"));
    if (g_pRender) {
        video.m_nWidth = g_pRender->m_nDisplayWidth;
        video.m_nHeight = g_pRender->m_nDisplayHeight;
    }
    // Step 0 keeps the size just read, whether or not the display lists it.
    SelectVideoResolution(0);
    video.m_nTextureBpp = int32_t(OptionValue("r_texturebpp"));
    video.m_nZBufferBpp = int32_t(OptionValue("r_zbufferbpp"));
    video.m_nDisplayBpp = int32_t(OptionValue("r_displaybpp"));
}

// One routine serves both directions, so backup and restore cannot come to cover different fields.
template <class T>
void Transfer(T& kept, T& live, bool backup)
{
    if (backup)
        kept = live;
    else
        live = kept;
}

// The option bytes and the stick acceleration, in the order the backup copies them.
void TransferOptions(bool backup)
{
    // The backup is itself a member of g_GameState, next to the live values it mirrors.
    tGameOptions& kept = g_GameState.m_BackupOptions;
    tGameState& live = g_GameState;
    Transfer(kept.m_byBiteIndicator, live.m_byBiteIndicator, backup);
    Transfer(kept.m_byCastIndicator, live.m_byCastIndicator, backup);
    Transfer(kept.m_byControlType, live.m_byControlType, backup);
    Transfer(kept.m_byHud, live.m_byHud, backup);
    // Without a profile manager these four are skipped in either direction.
    if (cProfileManager* p = g_pProfileManager) {
        Transfer(kept.m_byInvertAxes, p->m_byInvertAxes, backup);
        Transfer(kept.m_cBoatScheme, p->m_cBoatScheme, backup);
        Transfer(kept.m_cFishingScheme, p->m_cFishingScheme, backup);
        Transfer(kept.m_byUnderwaterCamera, p->m_byUnderwaterCamera, backup);
    }
    Transfer(kept.m_byLineLengthIndicator, live.m_byLineLengthIndicator, backup);
    Transfer(kept.m_byStickAcceleration, live.m_byStickAcceleration, backup);
    Transfer(kept.m_byStickSensitivity, live.m_byStickSensitivity, backup);
    Transfer(kept.m_byTensionIndicator, live.m_byTensionIndicator, backup);
    Transfer(kept.m_byVibration, live.m_byVibration, backup);
    Transfer(kept.m_byGuideMessages, g_GameSettings.m_byGuide, backup);
    Transfer(kept.m_byArcadeCast, g_GameSettings.m_byArcade, backup);
}

} // namespace

float OptionValue(const char* name)
{
    cConsoleSlot* slot = g_pConsole && name ? g_pConsole->FindSlot(name) : nullptr;
    return slot ? slot->GetNumber() : -1000.0f;
}

void OptionValue(float value, const char* name)
{
    if (cConsoleSlot* slot = g_pConsole && name ? g_pConsole->FindSlot(name) : nullptr)
        slot->SetNumber(value);
}

// The sum is formed in double, then clamped: 95 with step 1 and unit 10 gives 105, held to a high
// of 100.
void StepOptionValue(const char* name, int step, float unit, float low, float high)
{
    if (cConsoleVar* var = g_pConsole ? g_pConsole->FindVar(name) : nullptr)
        var->SetNumber(std::clamp(float(double(var->GetNumber()) + double(step) * unit), low, high));
}

void BackupGameOptions()
{
    TransferOptions(true);
    // A variable that does not exist is kept as -1000; the restore's write does nothing while it
    // is still missing.
    for (int i = 0; i < kKeptCount; ++i)
        s_afKept[i] = OptionValue(kKeptVars[i]);
    LoadVideoOptions();
}

void RestoreGameOptions()
{
    TransferOptions(false);
    for (int i = 0; i < kKeptCount; ++i)
        OptionValue(s_afKept[i], kKeptVars[i]);
}

// A listed size steps by index; an unlisted one steps by pixel count. Width and height change
// together or not at all.
void SelectVideoResolution(int step)
{
    tVideoOptions& video = g_VideoOptions;
    const cRenderItemDesc* list = GetResItem();
    const int index = GetResIndex(video.m_nWidth, video.m_nHeight);
    if (!list || list->GetChildCount() == 0)
        return;
    const long long count = list->GetChildCount();
    long long next = 0;
    if (index >= 0) {
        next = std::clamp<long long>((long long)index + step, 0, count - 1);
    } else {
        // A window of a size the display does not list (the list runs from the fewest
        // pixels up): a step goes to the listed sizes on its side, none when there are none.
        const auto pixels = [list](long long i) {
            return (long long)list->Get(int(i))->GetValue(0) * list->Get(int(i))->GetValue(1);
        };
        // Widened before multiplying, so the product cannot overflow 32 bits.
        const long long own = (long long)video.m_nWidth * video.m_nHeight;
        // Ends as the number of listed sizes with fewer pixels, which is also the index of the
        // first size that is not smaller. A size with an equal count but another shape therefore
        // lies on the upper side.
        long long below = 0;
        while (below < count && pixels(below) < own)
            ++below;
        if (step == 0 || (step > 0 && below == count) || (step < 0 && below == 0))
            return;
        // Going up, the entry at below is already one step away, hence the minus one. With
        // 640x480, 800x600 and 1024x768 listed, a 900x700 window has below = 2: step 1 gives index
        // 2, step -1 gives index 1.
        next = step > 0 ? std::min(below + step - 1, count - 1) : std::max(below + step, 0LL);
    }
    const cRenderItemDesc* size = list->Get(int(next));
    video.m_nWidth = int32_t(size->GetValue(0));
    video.m_nHeight = int32_t(size->GetValue(1));
}

// Gamma, brightness and contrast go straight to the console without waiting for the apply, which
// is why the backup keeps them.
void SelectVideoGamma(int step) { StepOptionValue("r_gamma", step, 10.0f, 0.0f, 100.0f); }
void SelectVideoBrightness(int step) { StepOptionValue("r_brightness", step, 10.0f, 0.0f, 100.0f); }
void SelectVideoContrast(int step) { StepOptionValue("r_contrast", step, 10.0f, 0.0f, 100.0f); }

// Changes only the working adapter. The mode lists follow the r_adapter variable, so they stay
// with the old adapter until the apply writes it.
void SelectVideoAdapter(int step)
{
    const cRenderItemDesc* api = GetVideoApiItem();
    if (!api || api->GetChildCount() == 0)
        return;
    int32_t& adapter = g_VideoOptions.m_nAdapter;
    adapter = int32_t(std::clamp<long long>((long long)adapter + step, 0, api->GetChildCount() - 1));
}

// Toggles whatever the step, and so switches the mode item that later lookups use.
void SelectVideoWindowed(int) { g_VideoOptions.m_nWindowed = g_VideoOptions.m_nWindowed ? 0 : 1; }

void SelectVideoTextureDepth(int step) { StepWithin(DepthList("TextureBpp"), g_VideoOptions.m_nTextureBpp, step); }
// The mode item's own children are the colour depths, so no DepthList is needed here.
void SelectVideoColorBpp(int step) { StepWithin(GetVideoModeItem(), g_VideoOptions.m_nDisplayBpp, step); }

void SelectVideoDepthBpp(int step)
{
    const cRenderItemDesc* mode = GetVideoModeItem();
    // In a window the texture depth is first set to the mode's first colour depth. This must
    // precede DepthList, which searches by that depth.
    if (g_VideoOptions.m_nWindowed && mode && mode->GetChildCount() > 0)
        g_VideoOptions.m_nTextureBpp = int32_t(mode->Get(0)->GetValue(0));
    StepWithin(DepthList("ZbufferBpp"), g_VideoOptions.m_nZBufferBpp, step);
}

void SelectMouseSpeed(int step)
{
    cConsoleVar* var = g_pConsole ? g_pConsole->FindVar("input_mouse_speed") : nullptr;
    if (!var)
        return;
    // In hundredths, so that ten steps of 0.1 land on whole values.
    const long long hundredths = std::llround(double(var->GetNumber()) * 100.0) + 10LL * step;
    // Rounding absorbs float error: a stored 0.7 counts as 70, and one step gives 80, stored as
    // 0.8. The bounds are 0.5 and 1.5.
    var->SetNumber(float(std::clamp<long long>(hundredths, 50, 150)) * 0.01f);
}

void SelectVideoOpt(int option, int step)
{
    if (!GetResItem())
        return;
    using tStep = void (*)(int);
    // The position in the table is the option number, so inserting or reordering entries renumbers
    // the menu's options.
    static const tStep s_aSteps[] = {
        SelectVideoResolution, SelectVideoGamma,        SelectVideoAdapter,  SelectVideoWindowed,
        SelectVideoBrightness, SelectVideoContrast,     SelectVideoTextureDepth, SelectVideoColorBpp,
        SelectVideoDepthBpp,   SelectMouseSpeed,
    };
    if (option >= 0 && option < int(sizeof s_aSteps / sizeof s_aSteps[0])) {
        s_aSteps[option](step);
        return;
    }
    // Reached by negative numbers as well as those past the table; the step is ignored. Writing
    // r_adapter here also moves later mode lookups to the new adapter.
    const tVideoOptions& video = g_VideoOptions;
    OptionValue(float(video.m_nWindowed), "r_windowed");
    OptionValue(float(video.m_nAdapter), "r_adapter");
    OptionValue(float(video.m_nDisplayBpp), "r_displaybpp");
    OptionValue(float(video.m_nZBufferBpp), "r_zbufferbpp");
    OptionValue(float(video.m_nHeight), "r_height");
    OptionValue(float(video.m_nTextureBpp), "r_texturebpp");
    OptionValue(float(video.m_nWidth), "r_width");
}
