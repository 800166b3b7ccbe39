#pragma once
// The tutorial's control hints ("obj_help_pad"): a small model of the input device
// drawn in the top right corner over the scene, whose parts light up and blink and
// whose sticks rock, with short texts beside it ("Click left mouse button", "Press "
// and the player's own key) on a translucent panel.
// - "SetPadParams" (action, mode, duration, direction) puts the action's element into
//   a mode for the duration; while its time runs, a call with a mode other than 0 and
//   a duration of 0 or more is refused. Action -1 clears every hint; action 13 is the
//   right mouse button.
// - Modes: 0 off, 1 demonstration, 2 do (blinks), 3 hold (lit), 4 release (blinks),
//   5 next level.
// - At most one text per slot (upper, lower) and frame; with the pad hidden and its
//   model not shown the upper slot stays empty.
// - The pad's visibility belongs to its script class "cScrHelpPad".

#include <cstdint>

#include "common/objects/ObjScriptedEntity.h"

class cBoneStatic;

class cObjHelpPad : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
public:
    static constexpr int ELEMENTS = 17;
    // Action 13 is the right mouse button, which reels: the strike and the landing name it.
    static constexpr int ACTIONS = 14;
    static constexpr int ACTION_RIGHT_BUTTON = 13;
    static constexpr int TEXT_SIZE = 128;
    enum eMode : int32_t { MODE_OFF = 0, MODE_DEMO, MODE_DO, MODE_HOLD, MODE_RELEASE, MODE_NEXT_LEVEL };

    struct tElement
    {
        cBoneStatic* m_pPart = nullptr;   // the bone that lights up; null when the model has none
        int32_t m_nMode = MODE_OFF;
        float m_fValue = 0.0f;            // the blink clock, or a stick's swing 0 to 1
        float m_fTimer = 0.0f;            // seconds left in the mode
    };

    cObjHelpPad();
    ~cObjHelpPad() override;

    DECLARE_ENTITY_TEARDOWN()
    void Draw() override;
    void Update(float frameTime) override;
    void Spawn() override;
    void UpdateAABB() override;

    void SetPadParams(int32_t action, int32_t mode, float duration, int32_t direction);
    // Prints the text into the slot unless the slot has had one this frame; show 0
    // only takes the slot.
    virtual void DrawTextA(const float* rect, const char* text, float size, uint32_t colour, int slot, int show);
    // Elements 7 to 13 append the capital name of the key bound to their action; an
    // unbound key appends nothing. The text holds TEXT_SIZE bytes.
    void FindTextA(int element, char* text) const;
    // The element's rectangle and slot; with the pad hidden and the model not shown the
    // upper slot counts as taken.
    void GetTextRect(int element, float* rect, int* slot);
    void DrawBackground();

    tElement m_aElements[ELEMENTS];
    tElement* m_apActions[ACTIONS] = {};
    float m_afStickDirection[2] = { 1.0f, 1.0f };   // right, left
    float m_afStickBlink[2] = {};
    float m_fTextClock = 0.0f;
    int32_t m_abSlotUsed[2] = {};
    float m_afFrameTexture[4] = { 0.312418f, 0.009136f, 0.496709f, 0.375415f };
    float m_afLineTexture[4] = { 0.300570f, 0.009139f, 0.315487f, 0.025592f };
    int32_t m_nShader = -1;
    int32_t m_bActive = 1;

private:
    // The stick index (0 right, 1 left) of an element, or -1.
    int StickOf(const tElement& element) const;
    void ResetStick(tElement& element);
    void UpdateActions(float dt);
    // The element texts of the frame into their slots, then the hints whose time is up end.
    void DrawTexts(bool visible);
};

cObjEntity* CreatecObjHelpPad();
