#pragma once
// The menu's 3D scene and its camera.
// Stand-in until it lands: a manager with the empty operations of every manager,
// the two main-menu hooks (empty in the scene too) and a camera with no animation.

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
};

// The one instance, from InitInterfaceManagers to ReleaseInterfaceManagers; null outside.
extern cSceneManager* g_pSceneManager;

