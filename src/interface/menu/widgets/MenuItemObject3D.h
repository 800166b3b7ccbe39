#pragma once
// A menu widget that shows one 3D model in its rectangle: the tackle being
// chosen, a fish of the guide or the livewell, the fish just caught. A model link
// hands it the address of the slot that holds the model (filled by the menus'
// reader); the widget scales the model to a fixed size for its kind, turns
// unlocked tackle about its vertical axis at 70 degrees a second, plays the
// swimming of fish, and draws it over the menu in the menu model view.
//
// - The slot and its model belong to the game data. The model of AddModel3D is
//   the widget's: it is given back to the model manager when the page opens again
//   and when the widget goes.
// - Locked tackle stands still, rods and lures at 90 degrees, lines at 0.
// - Nothing of the base item (sprite, text) is drawn; the depth is cleared even
//   when there is no model.

#include "engine/core/math/Vector.h"
#include "interface/menu/items/MenuBaseItem.h"

class cModel;

class cMenuItemObject3D : public cMenuBaseItem
{
public:
    static constexpr float kTurnRate = 70.0f;   // degrees a second
    static constexpr float kTackleSize = 0.0175f;
    static constexpr float kFishSize = 0.0315f;

    cMenuItemObject3D();
    ~cMenuItemObject3D() override;

    void Update(float dt) override;
    void Draw() override;
    void Link(unsigned char id) override;
    void UpdateLink() override;
    int OnOpen() override;

    cModel* AddModel3D(const char* name);
    void SetModelScale(float scale) { m_fScale = scale; }
    void SetRotation(int on) { m_nRotation = on; }
    void SetRotationAngle(float angle) { m_fAngle = angle; }

    cModel* GetAddedModel() const { return m_pAddedModel; }
    cModel* GetModel() const { return m_ppSlot ? *m_ppSlot : nullptr; }
    float GetScale() const { return m_fScale; }
    float GetAngle() const { return m_fAngle; }
    int GetRotation() const { return m_nRotation; }
    int GetAnimate() const { return m_nAnimate; }
    const tVect3& GetModelPosition() const { return m_vPosition; }

    // Plays the animation on every part of the model.
    static void SetAnimOnModel(cModel* model, const char* animation);

private:
    void SetDrawPosition(cModel** slot);
    void ReleaseAddedModel();

    cModel* m_pAddedModel = nullptr;
    cModel** m_ppSlot = nullptr;
    tVect3 m_vPosition{ 0.0f, 0.0f, 0.0f };
    float m_fScale = 1.0f;
    float m_fAngle = 0.0f;
    int32_t m_nRotation = 1;
    int32_t m_nAnimate = 0;
};
