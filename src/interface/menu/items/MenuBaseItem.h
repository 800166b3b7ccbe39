#pragma once
// The root of every widget on a menu page.
//
// - The page turns keys, mouse and page events into menu messages (MenuPageBase.h)
//   and hands them to ProcessMessage, which calls one virtual handler; a subclass
//   handles its own messages first and passes the rest to the base.
// - Rectangles are left, top, right, bottom in the 640x480 menu space; the sprite
//   is drawn only while the shader reference is set and names a handle other than -1.
// - Commands: one string per ITEM_COMMAND_* kind, run by the handlers through
//   ExecCommand, which replaces "%<letter>" by GetCommandArgument(letter) and hands
//   the result to the menu manager's MenuExec with the data-link refresh. An
//   argument goes in as one token: ';', quotes and line ends are dropped from it,
//   and a text with a space is put in single quotes. An expansion past 255
//   characters is refused with a log line.
// - The jump table names the items to focus left, right, up and down.

#include <cstdint>
#include <memory>

#include "engine/core/RootObject.h"

class cMenuAnimController;
class cMenuPage;

// The item class bits; the menu system records them and never tests them.
enum eMenuItemType : uint32_t
{
    MENU_BASE_ITEM = 1,
    MENU_STRING = 2,
    MENU_BUTTON = 4,
    MENU_CUSTOM_BUTTON = 8,
    MENU_LIST = 16,
    MENU_CUSTOM_LIST1 = 32,
    MENU_CUSTOM_LIST2 = 64,
    MENU_STATIC_PANEL = 128,
    MENU_IMAGE = 256,
    MENU_ITEM_OBJECT_3D = 512,
    MENU_SCROLL_ITEMS = 1024,
    MENU_FONT_TABLE = 2048,
    MENU_AWARD_LIST = 4096,
    MENU_TOURNAMENT_PLACES_LIST = 8192,
    MENU_ITEM_PICTURE = 16384,
    MENU_ITEM_KEY_CFG = 32768,
    MENU_ITEM_EDITBOX = 65536,
};

enum eItemCommand : int
{
    ITEM_COMMAND_PRIM,
    ITEM_COMMAND_SEC,
    ITEM_COMMAND_THIRD,
    ITEM_COMMAND_CANCEL,
    ITEM_COMMAND_UP,
    ITEM_COMMAND_DOWN,
    ITEM_COMMAND_LEFT,
    ITEM_COMMAND_RIGHT,
    ITEM_COMMAND_START,
    ITEM_COMMAND_SELECT,
    ITEM_COMMAND_OPEN,
    ITEM_COMMAND_CLOSE,
    ITEM_COMMAND_ON_FOCUS,
    ITEM_COMMAND_LOST_FOCUS,
    ITEM_COMMAND_MAX,
};

// Jump directions, also for CanLoseFocus.
enum eJumpDirection : int
{
    JUMP_LEFT,
    JUMP_RIGHT,
    JUMP_UP,
    JUMP_DOWN,
};

enum eItemFlag : uint32_t
{
    ITEM_FLAG_FOCUSED = 1,
    ITEM_FLAG_FOCUSABLE = 2,
};

// In an item that the four arrow keys move within.
#define DECLARE_MENU_ARROW_KEYS() \
    int OnUp() override;          \
    int OnDown() override;        \
    int OnLeft() override;        \
    int OnRight() override;

class cMenuBaseItem : public cRootObject
{
public:
    static constexpr int kIdSize = 4;
    static constexpr int kCommandSize = 256;
    // The ids to focus left, right, up and down, each empty or up to 3 characters.
    struct tJumpTable
    {
        char m_aszIds[4][kIdSize] = {};
        const char* operator[](int direction) const { return m_aszIds[direction]; }
    };

    cMenuBaseItem();
    ~cMenuBaseItem() override;
    cMenuBaseItem(const cMenuBaseItem&) = delete;
    cMenuBaseItem& operator=(const cMenuBaseItem&) = delete;

    virtual void Update(float dt);
    virtual void Draw();
    // What the item lays under every item of its page, before any of them is drawn.
    virtual void DrawUnderItems() {}
    virtual void DrawAnimated();
    virtual void DrawNormal(float left, float top, float right, float bottom);
    virtual int IsVisible() { return m_byVisible; }
    virtual void SetShader(const char* name);
    virtual void SetCurrAnim(unsigned id);
    // A heap string for "%<letter>" that the caller frees, or null; the base has none.
    virtual char* GetCommandArgument(char letter);
    virtual void Link(unsigned char id) { m_byLinkId = id; }
    virtual void UpdateLink() {}
    virtual int OnOpen() { return 1; }
    virtual int OnClose() { return 1; }
    virtual int OnReturn();
    virtual int OnReturn2();
    virtual int OnReturn3();
    virtual int OnCancel();
    virtual int OnUp();
    virtual int OnDown();
    virtual int OnLeft();
    virtual int OnRight();
    virtual int OnStart();
    virtual int OnSelect();
    virtual int OnParentFocus() { return 1; }
    virtual int OnMouseClick(float x, float y);
    virtual int OnMouseMove(float x, float y);
    virtual int OnMouseDrag(float, float) { return 1; }
    virtual int OnMouseDragXP(float, float) { return 1; }
    virtual int OnMouseDragXM(float, float) { return 1; }
    virtual int OnMouseDragYP(float, float) { return 1; }
    virtual int OnMouseDragYM(float, float) { return 1; }
    virtual int OnMouseWheelup(float, float) { return OnUp(); }
    virtual int OnMouseWheeldown(float, float) { return OnDown(); }
    virtual int PointInItem(float x, float y);
    virtual int CanLoseFocus(int direction);
    virtual int CanLoseFocus() { return 1; }
    virtual int FocusUp() { return 1; }
    virtual int FocusDown() { return 1; }
    virtual int FocusLeft() { return 1; }
    virtual int FocusRight() { return 1; }
    virtual int LoseFocus();
    virtual int GainFocus();
    virtual int PlayAnim(unsigned char id);
    // 1 for a message without a handler.
    virtual int ProcessMessage(int message, void* a, void* b);

    // Up to 3 characters; a longer id raises an error and is not stored. Null or empty empties it.
    void SetBaseItemId(const char* id);
    const char* GetId() const { return m_szId; }
    void SetPosition(float left, float top, float right, float bottom);
    void SetMapping(float uLeft, float vTop, float uRight, float vBottom);
    void SetColor(uint32_t colour) { m_dwColor = colour; }
    uint32_t GetColor() const { return m_dwColor; }
    cMenuPage* GetParentPage() const { return m_pParentPage; }
    void SetParentPage(cMenuPage* page) { m_pParentPage = page; }
    const float* GetRect() const { return m_aRect; }
    uint32_t GetFlags() const { return m_dwFlags; }
    uint32_t GetTypeBits() const { return m_dwType; }
    int GetShaderHandle() const { return m_nShader; }
    // The script bindings' setters of the rotation code and the focusable bit.
    void SetRotAngle(uint8_t code) { m_byRotation = code; }
    uint8_t GetRotAngle() const { return m_byRotation; }
    void SetCanReceiveFocus(int on);

    // Kinds outside 0 to 13 are ignored with a log line; an empty text empties the slot.
    void SetCommand(int kind, const char* text);
    const char* GetCommand(int kind) const;
    void ReleaseCmd();
    void SetDisabledCmd(const char* text);
    const char* GetDisabledCmd() const { return m_pszDisabledCmd; }
    void ExecCommand(const char* command, int flag);
    // "UNUSED" (any case), empty and null leave a field empty; every call replaces the table.
    void SetJumpTable(const char* left, const char* right, const char* up, const char* down);
    const tJumpTable* GetJump() const { return m_pJump.get(); }
    void AddAnimKey(int id, float time, float left, float top, float right, float bottom);
    int ItemAnimsOver() const;
    const cMenuAnimController* GetAnims() const { return m_pAnims.get(); }
    uint8_t GetLinkId() const { return m_byLinkId; }
    // Set by a widget asked whether a move that way would change it.
    uint32_t GetPlayMoveSound() const { return m_dwPlayMoveSound; }

protected:
    // Runs the command of that kind and then asks for the sound; nothing without a command.
    void RunCommand(int kind, int sound);

    std::unique_ptr<cMenuAnimController> m_pAnims;
    std::unique_ptr<char*[]> m_pCommands;
    char* m_pszDisabledCmd = nullptr;
    char m_szId[kIdSize] = {};
    std::unique_ptr<tJumpTable> m_pJump;
    uint8_t m_byLinkId = 0;
    uint8_t m_byLinkKind = 0xFF;
    void (*m_pfnLink)() = nullptr;
    cMenuPage* m_pParentPage = nullptr;
    uint32_t m_dwFlags = 0;
    float m_aRect[4] = {};
    float m_aMapping[4] = {};
    int32_t m_nShader = -1;
    int32_t* m_pShader = nullptr;
    uint32_t m_dwColor = 0xFFFFFFFF;
    uint32_t m_dwType = MENU_BASE_ITEM;
    uint8_t m_byRotation = 0;
    uint8_t m_byVisible = 1;
    uint32_t m_dwSubclass = 0;
    uint32_t m_dwPlayMoveSound = 0;
};
