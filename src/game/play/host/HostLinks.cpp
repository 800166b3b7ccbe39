/*
 * Holds one table of camera functions and one of local input functions, and forwards the calls of
 * actors through them. A setter replaces its whole table; null puts the empty one back. Each
 * forwarder tests the pointer it needs, so a table may be partly filled and the missing entries
 * fall back one by one.
 */
#include "game/play/host/CameraLink.h"
#include "game/play/host/LocalInput.h"

namespace {

tCameraLink s_Camera{};
tLocalInputLink s_Input{};

} // namespace

void SetCameraLink(const tCameraLink* link)
{
    s_Camera = link ? *link : tCameraLink{};
}

tVect3 CameraViewPosition(const tVect3& fallback)
{
    tVect3 position{}, direction{};
    // GetView fills both vectors, so both are passed; when it answers false, what it wrote is
    // dropped for the fallback.
    return s_Camera.GetView && s_Camera.GetView(&position, &direction) ? position : fallback;
}

tVect3 CameraViewDirection(const tVect3& fallback)
{
    tVect3 position{}, direction{};
    return s_Camera.GetView && s_Camera.GetView(&position, &direction) ? direction : fallback;
}

void SetCameraFarDistance(float distance)
{
    if (s_Camera.SetFarDistance)
        s_Camera.SetFarDistance(distance);
}

int FishingViewActive()
{
    return s_Camera.FishingViewActive ? s_Camera.FishingViewActive() : 0;
}

void SetCastCinematic(int active)
{
    if (s_Camera.SetCastCinematic)
        s_Camera.SetCastCinematic(active);
}

void ResetFishingView()
{
    if (s_Camera.ResetFishingView)
        s_Camera.ResetFishingView();
}

void SetEntityCamera(const char* entity, const char* tag)
{
    if (s_Camera.SetEntityCamera)
        s_Camera.SetEntityCamera(entity, tag);
}

void SetLocalInputLink(const tLocalInputLink* link)
{
    s_Input = link ? *link : tLocalInputLink{};
}

void TakeTogglePos()
{
    if (s_Input.TakeTogglePos)
        s_Input.TakeTogglePos();
}

int ActionKey(const char* action, int slot)
{
    return s_Input.ActionKey ? s_Input.ActionKey(action, slot) : -1;
}
