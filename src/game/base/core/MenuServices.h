#pragma once
// What the game's helpers and actors ask of the menus, which stand above them:
// the menu manager offers it (Offered<cMenuServices>) while it exists.

#include "game/base/core/Offered.h"

class cFontMod;
class cMenuAsyncReader;

class cMenuServices
{
public:
    // The message text that the menus show and scripts and save messages write.
    static constexpr int kMenuTextSize = 384;

    virtual ~cMenuServices() = default;
    // The font of that entry, or null; entry 0 is the font registered first.
    virtual cFontMod* GetFont(int index) const = 0;
    // Links the top page's data again.
    virtual void UpdateMenuPage() = 0;
    // The device that gave the last input: 0 for the keyboard.
    virtual int GetActiveDevice() const = 0;
    // kMenuTextSize bytes.
    virtual char* GetMenuText() = 0;
    // The reader of queued loads, null when the manager has none.
    virtual cMenuAsyncReader* GetAsyncReader() const = 0;
};

// Offered<cMenuServices>(): null while nothing offers it.
inline cMenuServices* MenuServices()
{
    return Offered<cMenuServices>();
}
