#include "interface/menu/MenuManager.h"

#include "interface/menu/SceneManager.h"

cSceneManager* g_pSceneManager = nullptr;
