#pragma once
// The menu's 3D scene and its camera.
// Stand-in until it lands: a manager with the empty operations of every manager,
// the two main-menu hooks (empty in the scene too), a camera with no animation, the
// object it was told to look at and the count of returns to its last rotation point.

#include <string>

#include "engine/core/math/Vector.h"
#include "game/core/BaseManager.h"

class cRenderCamera;

class cSceneManager : public cBaseManager
{
public:
    virtual void OpenMainMenu() {}
    virtual void CloseMainMenu() {}
    // Moves the render camera along the scene's camera animation and answers its new
    // position: the zero vector while the scene has no animation.
    virtual tVect3 UpdateCamera(cRenderCamera* camera, float timeStep);
    // The menu scene object the camera looks at.
    virtual void SelectFocusObject(const char* object) { m_FocusObject = object ? object : ""; }
    // Returns the scene camera to its last rotation point.
    virtual void GoToLastRotPoint() { ++m_nLastRotPointReturns; }

    std::string m_FocusObject;
    int m_nLastRotPointReturns = 0;
};

// The one instance, from InitInterfaceManagers to ReleaseInterfaceManagers; null outside.
extern cSceneManager* g_pSceneManager;

