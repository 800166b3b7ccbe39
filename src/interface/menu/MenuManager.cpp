#include "interface/menu/MenuManager.h"

#include "interface/menu/SceneManager.h"

cMenuManager* g_pMenuManager = nullptr;
cSceneManager* g_pSceneManager = nullptr;
