#pragma once
// The menu's live 3D scene on the menu map: the map entity "camera" plays its orbit
// "cam_anim"; the angler of the selected profile, a rod and a lure ride the camera
// model's dummy tags, with the line drawn from the rod tip to the lure; the menus
// fly the camera to an object ("<name>1".."<name>5" by the orbit's phase) and back;
// drops run down the screen when the camera comes up out of the water.
// - Another profile fades the old angler out; the new one's model is read from its
//   menu pack "m_<model>" in the background.
// - A map without "camera" leaves the scene inactive; a missing shader only drops
//   the line or the drops; a missing tag leaves that object unattached.
// - Names formatted into the scene's fixed buffers are refused, logged, when they do
//   not fit.
// - The force-feedback manager is stepped by the client update alone, so it runs
//   once per frame on the menu map too.

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "game/base/core/BaseManager.h"

class cObjEntity;
class cRenderCamera;

class cSceneManager : public cBaseManager
{
public:
    static constexpr int WATER_DROPS = 20;
    static constexpr int NAME_SIZE = 128;
    static constexpr float DROP_FADE = 0.1f;  // drop strength lost per second
    static constexpr float DROP_SIZE = 50.0f; // menu-space units

    struct tWaterDrop
    {
        float m_fX, m_fY, m_fScale, m_fAngle;
    };

    ~cSceneManager() override;

    void Update(float dt) override;
    void Draw() override;
    void EnterGame() override;
    void LeaveGame() override;

    virtual void OpenMainMenu() {}
    virtual void CloseMainMenu() {}
    // Places the render camera at the camera model's "Camera" tag and answers the
    // position; the zero vector, the camera left alone, without a camera entity.
    virtual tVect3 UpdateCamera(cRenderCamera* camera, float timeStep);
    virtual void SelectFocusObject(const char* name);
    virtual void GoToLastRotPoint();
    // The angler follows the selected profile.
    void UpdateScene();

    // "<name><point>" for the orbit's present phase, in a buffer shared by every call;
    // null without a camera or a name, or when it does not fit.
    const char* GetSceneAnim(const char* name);
    // The rotation point (1 to 5) of an orbit phase in [0, 1].
    static int RotationPoint(float phase);
    // A menu model entity added, spawned and named; -1 when it cannot be made.
    static int CreateMenuEnt(const char* name);
    void FillWaterDrops();
    void DrawWaterDropEffect();
    void DrawLine();
    static void DrawLastEnt(intptr_t);
    void UpdateHuman();
    void AttachObjects();
    // Attaches the entity at the camera model's tag; 0 when either is missing.
    int AttachTo(int entity, const char* tag);
    // The selected profile's model name, "adultMale" for none.
    static const char* HumanModel();
    // The skin of the selected profile's angler into out; false, logged, when it does not fit.
    static bool HumanSkin(char (&out)[NAME_SIZE]);

    cObjEntity* Camera() const;

    tWaterDrop m_aDrops[WATER_DROPS] = {};
    float m_fDropStrength = 0.0f;
    uint8_t m_bCameraWasInWater = 0;
    int32_t m_nRodLineTag = -1;
    int32_t m_nLureLineTag = -1;
    int32_t m_nLineShader = -1;
    int32_t m_nDropShader = -1;
    int32_t m_nCamera = -1;
    int32_t m_nHuman = -1;
    char m_szHumanSkin[NAME_SIZE] = {}; // the skin m_nHuman was made with
    int32_t m_nRod = -1;
    int32_t m_nLure = -1;
    int32_t m_nCameraTag = -1;
    uint8_t m_bActive = 0;
    uint8_t m_bFocusing = 0;

private:
    void ReleaseShaders();
};

// The one instance, from InitInterfaceManagers to ReleaseInterfaceManagers; null outside.
extern cSceneManager* g_pSceneManager;
