#pragma once
// The interface module's operations that the game module's start-up, shutdown
// and console call. The interface builds on the game, so it hands them over
// when its table is taken, before the game module starts; until then (and in a
// program without the interface) every hook is skipped.

#include <cstdint>

#include "engine/core/math/Vector.h"

class cBaseManager;
class cRenderCamera;

struct tInterfaceHooks
{
    void (*InitInterfaceManagers)();          // creates and starts the menu and scene managers
    void (*ReleaseInterfaceManagers)();
    void (*InterfaceAddConsoleCommands)();    // the interface's console commands and variables
    void (*InterfaceRemoveConsoleCommands)();
    void (*UpdateShadersParams)();            // hands the map name, weather, time and sky to the shader script
    void (*InitInterfaceData)();
    void (*InterfaceAfterFix)();              // AfterFix of the interface's managers
    // The interface's managers as the game's phases reach them; null while they do not exist.
    cBaseManager* (*GetMenuManager)();
    cBaseManager* (*GetSceneManager)();
    void (*SetScript2Load)(const char* file); // the menu script the menu manager opens next
    // The HUD text's PushText, skipped while no HUD text exists.
    void (*PushHudText)(const char* text, int a, int position, float seconds, int icon, int flags);
    // The HUD text's PushMessage: the text queued with its voice; skipped while no HUD text exists.
    void (*PushHudMessage)(const char* text, const char* voice, int a, int position, float seconds, int icon,
                           int flags);
    // The HUD's side of the camera at the water surface (1 above, 0 under).
    void (*HudCameraInWater)(int above);
    // The fog copy that the HUD draws the level with: ARGB colour, start and end.
    void (*SetFogCopy)(uint32_t colour, float start, float end);
    // The ARGB screen tint.
    void (*SetScreenColor)(uint32_t colour);
    // The countdown widget of the HUD group "cdt"; skipped without the group.
    void (*HudOnTimeEvent)(float timeLeft, float displayTime, int final);
    // The current-lure widget of the HUD group "lure" starts pulsing; skipped without the group.
    void (*PulsateLure)();
    // Non-zero when the water's refraction is supported and on.
    int (*SupportRefraction)();
    // The HUD's screen fade: to black with a follow-up console line, back from black,
    // and its two times in seconds.
    void (*FadeIn)(const char* command);
    void (*FadeOut)();
    void (*FadeTime)(float seconds);
    void (*FadeWaitTime)(float seconds);
    // Black at once, held for the time in seconds, then back as the fade times were.
    void (*FadeInOut)(float holdTime);
    // The menu scene moves the render camera along its animation; its new position.
    tVect3 (*SceneUpdateCamera)(cRenderCamera* camera, float timeStep);
    // The items of the HUD group "hud" but its last shown (1) or hidden (0) at once,
    // the one at index keep left as it is.
    void (*ShowHud)(int show, int keep);
    // The menu plays the intermediate movie at its next check.
    void (*PlayInterMovie)();
    // The fish-fight HUD item's direction message; skipped without the item.
    void (*FishFightMessage)(int direction);
    // Non-zero while a fade to black runs (the fade's fade-in bit): the cameras wait for it.
    int (*FadeInRunning)();
    // The depth-of-field pass and the motion blur are drawn while their flags are set.
    void (*SetDOFActive)(int on);
    void (*SetMotionBlur)(int on);
    // The menu scene follows a changed menu page (the angler of the selected profile).
    void (*SceneUpdateScene)();
};

// The hooks are copied; null forgets them.
void SetInterfaceHooks(const tInterfaceHooks* hooks);
// The hooks set, each null when not given.
const tInterfaceHooks& GetInterfaceHooks();

// Each runs its hook when one is set.
void CallInitInterfaceManagers();
void CallReleaseInterfaceManagers();
void CallInterfaceAddConsoleCommands();
void CallInterfaceRemoveConsoleCommands();
void CallUpdateShadersParams();
void CallInitInterfaceData();
void CallInterfaceAfterFix();
// Null without the hook.
cBaseManager* CallGetMenuManager();
cBaseManager* CallGetSceneManager();
void CallSetScript2Load(const char* file);
void CallPushHudText(const char* text, int a, int position, float seconds, int icon, int flags);
void CallPushHudMessage(const char* text, const char* voice, int a, int position, float seconds, int icon, int flags);
void CallHudCameraInWater(int above);
void CallSetFogCopy(uint32_t colour, float start, float end);
void CallSetScreenColor(uint32_t colour);
void CallHudOnTimeEvent(float timeLeft, float displayTime, int final);
void CallPulsateLure();
// 0 without the hook.
int CallSupportRefraction();
void CallFadeIn(const char* command);
void CallFadeOut();
void CallFadeTime(float seconds);
void CallFadeWaitTime(float seconds);
void CallFadeInOut(float holdTime);
// 0 without the hook.
int CallFadeInRunning();
void CallSetDOFActive(int on);
void CallSetMotionBlur(int on);
void CallSceneUpdateScene();
void CallShowHud(int show, int keep);
void CallPlayInterMovie();
void CallFishFightMessage(int direction);
// The fallback position without the hook.
tVect3 CallSceneUpdateCamera(cRenderCamera* camera, float timeStep, const tVect3& fallback);
