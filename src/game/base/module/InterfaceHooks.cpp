/*
 * Forwards calls from the game module to the interface through one table of function pointers, so
 * the game need not link against the interface's functions. SetInterfaceHooks fills the table, and
 * each wrapper tests its own pointer before calling, so a partly filled table is allowed. Where a
 * hook is absent, wrappers without a result do nothing, and the others return null, 0 or the value
 * their caller supplied.
 */
#include "game/base/module/InterfaceHooks.h"

namespace {

tInterfaceHooks s_Hooks;

// Serves hooks without arguments or result; the others need their own test.
void Call(void (*hook)())
{
    if (hook)
        hook();
}

} // namespace

void SetInterfaceHooks(const tInterfaceHooks* hooks)
{
    // The table is copied, so the caller's may go away afterwards, but later changes to it need
    // another call here. Passing null unhooks everything, for instance before the interface goes
    // away.
    s_Hooks = hooks ? *hooks : tInterfaceHooks{};
}

const tInterfaceHooks& GetInterfaceHooks()
{
    // This refers to the live table, so a reference kept by a caller shows the hooks of later
    // calls too.
    return s_Hooks;
}

void CallInitInterfaceManagers() { Call(s_Hooks.InitInterfaceManagers); }
void CallReleaseInterfaceManagers() { Call(s_Hooks.ReleaseInterfaceManagers); }
void CallInterfaceAddConsoleCommands() { Call(s_Hooks.InterfaceAddConsoleCommands); }
void CallInterfaceRemoveConsoleCommands() { Call(s_Hooks.InterfaceRemoveConsoleCommands); }
void CallUpdateShadersParams() { Call(s_Hooks.UpdateShadersParams); }
void CallInitInterfaceData() { Call(s_Hooks.InitInterfaceData); }
void CallInterfaceAfterFix() { Call(s_Hooks.InterfaceAfterFix); }

cBaseManager* CallGetMenuManager()
{
    // Null can mean that no hook is set or that the hook itself returned null; callers must handle
    // it either way.
    return s_Hooks.GetMenuManager ? s_Hooks.GetMenuManager() : nullptr;
}

cBaseManager* CallGetSceneManager()
{
    return s_Hooks.GetSceneManager ? s_Hooks.GetSceneManager() : nullptr;
}

void CallSetScript2Load(const char* file)
{
    if (s_Hooks.SetScript2Load)
        s_Hooks.SetScript2Load(file);
}

void CallPushHudText(const char* text, int a, int position, float seconds, int icon, int flags)
{
    if (s_Hooks.PushHudText)
        s_Hooks.PushHudText(text, a, position, seconds, icon, flags);
}

void CallPushHudMessage(const char* text, const char* voice, int a, int position, float seconds, int icon, int flags)
{
    if (s_Hooks.PushHudMessage)
        s_Hooks.PushHudMessage(text, voice, a, position, seconds, icon, flags);
}

void CallHudCameraInWater(int above)
{
    if (s_Hooks.HudCameraInWater)
        s_Hooks.HudCameraInWater(above);
}

void CallSetFogCopy(uint32_t colour, float start, float end)
{
    if (s_Hooks.SetFogCopy)
        s_Hooks.SetFogCopy(colour, start, end);
}

void CallSetScreenColor(uint32_t colour)
{
    if (s_Hooks.SetScreenColor)
        s_Hooks.SetScreenColor(colour);
}

void CallHudOnTimeEvent(float timeLeft, float displayTime, int final)
{
    if (s_Hooks.HudOnTimeEvent)
        s_Hooks.HudOnTimeEvent(timeLeft, displayTime, final);
}

void CallPulsateLure()
{
    if (s_Hooks.PulsateLure)
        s_Hooks.PulsateLure();
}

void CallShowHud(int show, int keep)
{
    if (s_Hooks.ShowHud)
        s_Hooks.ShowHud(show, keep);
}

void CallPlayInterMovie()
{
    if (s_Hooks.PlayInterMovie)
        s_Hooks.PlayInterMovie();
}

void CallFishFightMessage(int direction)
{
    if (s_Hooks.FishFightMessage)
        s_Hooks.FishFightMessage(direction);
}

int CallSupportRefraction()
{
    // Without a hook, refraction counts as unsupported.
    return s_Hooks.SupportRefraction ? s_Hooks.SupportRefraction() : 0;
}

void CallFadeIn(const char* command)
{
    if (s_Hooks.FadeIn)
        s_Hooks.FadeIn(command);
}

void CallFadeOut() { Call(s_Hooks.FadeOut); }

void CallFadeTime(float seconds)
{
    if (s_Hooks.FadeTime)
        s_Hooks.FadeTime(seconds);
}

void CallFadeWaitTime(float seconds)
{
    if (s_Hooks.FadeWaitTime)
        s_Hooks.FadeWaitTime(seconds);
}

void CallFadeInOut(float holdTime)
{
    if (s_Hooks.FadeInOut)
        s_Hooks.FadeInOut(holdTime);
}

int CallFadeInRunning()
{
    // Without a hook no fade is reported as running, so code that waits for a fade to end does not
    // wait forever.
    return s_Hooks.FadeInRunning ? s_Hooks.FadeInRunning() : 0;
}

void CallSetDOFActive(int on)
{
    if (s_Hooks.SetDOFActive)
        s_Hooks.SetDOFActive(on);
}

void CallSetMotionBlur(int on)
{
    if (s_Hooks.SetMotionBlur)
        s_Hooks.SetMotionBlur(on);
}

void CallSceneUpdateScene()
{
    if (s_Hooks.SceneUpdateScene)
        s_Hooks.SceneUpdateScene();
}

tVect3 CallSceneUpdateCamera(cRenderCamera* camera, float timeStep, const tVect3& fallback)
{
    // Without a hook the camera is not touched, the time step is ignored and the caller gets its
    // own vector back as a copy.
    return s_Hooks.SceneUpdateCamera ? s_Hooks.SceneUpdateCamera(camera, timeStep) : fallback;
}
