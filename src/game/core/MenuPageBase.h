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

// Menu messages the manager sends to pages.
enum eMenuMessage : int32_t
{
    MENU_MESSAGE_NONE = 0,
    MENU_MESSAGE_OPEN = 200,
    MENU_MESSAGE_CLOSE = 201,
    MENU_MESSAGE_ON_CANCEL = 202,
    MENU_MESSAGE_GAIN_FOCUS = 203,
    MENU_MESSAGE_LOSE_FOCUS = 204,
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
