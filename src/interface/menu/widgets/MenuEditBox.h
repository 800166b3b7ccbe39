#pragma once
// A menu row for typing a short text, the player's name: it opens with the current
// player name, takes printable characters from the input buffer while focused,
// blinks a "_" caret, and hands the text to its command through "%s" on Return.
//
// - One key press a frame: the first of the buffer that is not a modifier key
//   (shift, control, alt, caps lock) counts, the rest are dropped.
// - Accepted characters are the key map's from ' ' to 'z' without ';', which the
//   console reads as a command's end: shifted while shift is held, letters turned
//   over while caps lock is on. A space is not taken as the first character. The
//   command expansion quotes the text, so no typed character splits the command.
// - Typing stops at the maximum length (10) and at 49 characters; a longer name
//   opens whole and takes characters again once shortened below the limit.
// - Return with an empty text plays the error sound and runs nothing.

#include <cstdint>

#include "interface/menu/items/MenuItemString.h"

class cMenuEditBox : public cMenuItemString
{
public:
    static constexpr int kTextSize = 50;
    static constexpr int kBackspace = 14;

    cMenuEditBox();
    ~cMenuEditBox() override;

    void Update(float dt) override;
    void Draw() override;
    char* GetCommandArgument(char letter) override;
    int OnOpen() override;
    int OnReturn() override;
    int OnMouseClick(float x, float y) override;
    int LoseFocus() override;
    int GainFocus() override;

    void GatherInput();
    // The key's character, or -1 when it may not be typed.
    static int ValidateKey(int key, int shifted = 0, int capsLock = 0);
    void BackSpace();

    const char* GetText() const { return m_szText; }
    float GetCaretTime() const { return m_fCaretTime; }
    // The text as drawn: with the caret while it shows.
    const char* GetShownText(char* buffer, int size) const;

private:
    char m_szText[kTextSize] = {};
    int32_t m_nMaxLength = 10;
    float m_fCaretTime = 0.0f;
};
