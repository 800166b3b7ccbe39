#include "interface/menu/SceneManager.h"

cSceneManager* g_pSceneManager = nullptr;

tVect3 cSceneManager::UpdateCamera(cRenderCamera*, float)
{
    return tVect3{ 0.0f, 0.0f, 0.0f };
}
