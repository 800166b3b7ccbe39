#pragma once
// What actors and effects ask of the cameras, which the game module's client
// runs: the view the scene is drawn from and the fishing camera's moves. The
// module hands the link over at program start; until then (and in a program
// without it) each call does nothing or answers its fallback.

#include "engine/core/math/Vector.h"

struct tCameraLink
{
    // The current view's position and direction; false, both untouched, without cameras.
    bool (*GetView)(tVect3* position, tVect3* direction);
    // The distance the cameras see to.
    void (*SetFarDistance)(float distance);
    // Non-zero while the fishing camera is the current one.
    int (*FishingViewActive)();
    // The fishing camera's cast cinematic on (1) or off (0), its time from 0.
    void (*SetCastCinematic)(int active);
    // Unless it is the current camera already, the fishing camera starts afresh and
    // the switch to it starts no HUD fade.
    void (*ResetFishingView)();
    // The entity camera on the tag of the named entity; without names back to the fishing camera.
    void (*SetEntityCamera)(const char* entity, const char* tag);
};

// The link is copied; null forgets it.
void SetCameraLink(const tCameraLink* link);

// Each runs its link when it is set.
tVect3 CameraViewPosition(const tVect3& fallback);
tVect3 CameraViewDirection(const tVect3& fallback);
void SetCameraFarDistance(float distance);
// 0 without the link.
int FishingViewActive();
void SetCastCinematic(int active);
void ResetFishingView();
void SetEntityCamera(const char* entity, const char* tag);
