#pragma once
// What the menu manager needs of a menu page and of the menu system that makes
// pages and runs menu scripts. The interface module owns both and installs its
// host here; without a host no page is made and no menu script runs.

#include <cstdint>

// Page flags.
enum eMenuPageFlag : uint32_t
{
    MENU_PAGE_FULLSCREEN = 1,
    MENU_PAGE_SUPORT_MOVIES = 2,
};

// Menu messages: keys and mouse go to items, the rest to pages and items alike.
// Mouse messages carry pointers to x and y (floats in the 640x480 menu space);
// the animation message a pointer to an integer whose low byte is the animation id.
enum eMenuMessage : int32_t
{
    MENU_MESSAGE_NONE = 0,
    MENU_MESSAGE_RETURN = 100,
    MENU_MESSAGE_RETURN2 = 101,
    MENU_MESSAGE_RETURN3 = 102,
    MENU_MESSAGE_CANCEL = 103,
    MENU_MESSAGE_UP = 104,
    MENU_MESSAGE_DOWN = 105,
    MENU_MESSAGE_LEFT = 106,
    MENU_MESSAGE_RIGHT = 107,
    MENU_MESSAGE_START = 108,
    MENU_MESSAGE_SELECT = 109,
    MENU_MESSAGE_MOUSE_CLICK = 150,
    MENU_MESSAGE_MOUSE_MOVE = 151,
    MENU_MESSAGE_MOUSE_WHEELUP = 152,
    MENU_MESSAGE_MOUSE_WHEELDOWN = 153,
    MENU_MESSAGE_MOUSE_DRAG = 154,
    MENU_MESSAGE_MOUSE_DRAG_XP = 155,
    MENU_MESSAGE_MOUSE_DRAG_XM = 156,
    MENU_MESSAGE_MOUSE_DRAG_YP = 157,
    MENU_MESSAGE_MOUSE_DRAG_YM = 158,
    MENU_MESSAGE_OPEN = 200,
    MENU_MESSAGE_CLOSE = 201,
    MENU_MESSAGE_ON_CANCEL = 202,
    MENU_MESSAGE_GAIN_FOCUS = 203,
    MENU_MESSAGE_LOSE_FOCUS = 204,
    MENU_MESSAGE_PARENT_FOCUS = 300,
    MENU_MESSAGE_PARENT_LOST_FOCUS = 301,
    MENU_MESSAGE_PLAY_ANIM = 400,
};

// The menu sounds that scripts bind to names; -1 names none (only a pending error sound plays).
enum eMenuSound : int
{
    MENU_SOUND_NONE = -1,
    MENU_SOUND_PUSH = 0,
    MENU_SOUND_SCROLL = 1,
    MENU_SOUND_FOCUS = 2,
    MENU_SOUND_ERROR = 3,
    MENU_SOUND_BACK = 4,
};

class cMenuPageBase
{
public:
    virtual ~cMenuPageBase() = default;

    // Compared without regard to case.
    virtual const char* GetName() const = 0;
    virtual uint32_t GetFlags() const = 0;
    // Non-zero when the page handled the message itself.
    virtual int SendMessage(int32_t message, void* a, void* b) = 0;
    // The same for the page's item of that name.
    virtual int SendItemMessage(const char* item, int32_t message, void* a, void* b) = 0;
    virtual void Update(float frameTime) = 0;
    virtual void Draw() = 0;
    // Refreshes the data links of the page's items.
    virtual void UpdateLinks() = 0;
};

struct tMenuHost
{
    // A new page of that name, owned by the caller.
    cMenuPageBase* (*CreatePage)(const char* name);
    // Runs the menu script with the menu bindings, then its global "LoadMenus"; false when
    // the file does not open or the script fails.
    bool (*RunMenuScript)(const char* file);
};

// Null removes the host. The table is copied.
void SetMenuHost(const tMenuHost* host);
const tMenuHost* GetMenuHost();
