#pragma once
// A menu row that shows one game action's key in one binding slot and rebinds it:
// Return starts capturing, the next key pressed becomes the slot's key, and Cancel
// puts back the key the slot had when the page opened.
//
// - The bindings and their one-action-per-key rule are the client input's
//   (GetKey, AsignKey); the item only points at the action's record.
// - While capturing the focus cannot leave the item; releases and an empty key
//   buffer are ignored, and Return ends the capture whatever it found.
// - An action name that names no action shows "???" and binds nothing.

#include <cstdint>

#include "interface/menu/items/MenuBaseItem.h"

struct tKeyAction;

class cMenuKeyCfg : public cMenuBaseItem
{
public:
    static constexpr const char* kNoKey = "???";
    static constexpr uint32_t kIdleColor = 0xFF91A054;
    static constexpr uint32_t kBoxColor = 0xFF1A5B14;
    // The menus' text scale, at every viewport.
    static constexpr float kTextScale = 1.0f;

    cMenuKeyCfg();
    ~cMenuKeyCfg() override;

    void Update(float dt) override;
    void Draw() override;
    int OnOpen() override;
    int OnReturn() override;
    int OnCancel() override;
    int CanLoseFocus(int direction) override;
    int CanLoseFocus() override;
    int LoseFocus() override;
    int GainFocus() override;

    void SetKey(const char* label, const char* action, int slot);
    int GetCurrentKey() const;
    const char* GetCurrentKeyStr() const;
    // Takes one key press from the input buffer into the binding.
    void Assignate();

    const char* GetLabel() const { return m_pszLabel; }
    bool IsCapturing() const { return m_dwCapturing != 0; }
    int GetSavedKey() const { return m_nSavedKey; }

private:
    char* m_pszLabel = nullptr;
    tKeyAction* m_pBinding = nullptr;
    uint32_t m_dwCapturing = 0;
    int32_t m_nSlot = 0;
    int32_t m_nSavedKey = -1;
};
