#include "game/camera/CameraManager.h"

cCameraManager* g_pCameraManager = nullptr;
