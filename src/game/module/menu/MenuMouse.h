#pragma once
// The menus' software cursor: position in screen pixels, clamped to the screen,
// and this update's state bits. Buttons and wheel steps count once per press.

#include <cstdint>

#include "engine/core/RootObject.h"

enum eMenuMouseState : uint32_t
{
    MOUSE_MOVED = 1,
    MOUSE_BUTTON1 = 2,
    MOUSE_BUTTON2 = 4,
    MOUSE_BUTTON3 = 8,
    MOUSE_WHEEL_UP = 16,
    MOUSE_WHEEL_DOWN = 32,
    MOUSE_DRAG = 64,
    MOUSE_DRAG_RIGHT = 128,
    MOUSE_DRAG_LEFT = 256,
    MOUSE_DRAG_DOWN = 512,
    MOUSE_DRAG_UP = 1024,
};

class cMenuMouse : public cRootObject
{
public:
    cMenuMouse() = default;
    ~cMenuMouse() override;
    cMenuMouse(const cMenuMouse&) = delete;
    cMenuMouse& operator=(const cMenuMouse&) = delete;

    // Loads the cursor shader "MouseCursor"; without it the cursor draws as a plain bar.
    void Init();
    // Reads the pointer and the buttons of the input system, clamped to the screen.
    void Update(float frameTime);
    void Draw();

    int GetX() const { return m_nX; }
    int GetY() const { return m_nY; }
    uint32_t GetState() const { return m_dwState; }
    int GetShader() const { return m_nShader; }

    // The screen in pixels: the renderer's default viewport, 640 x 480 without one.
    static void GetScreenSize(float& width, float& height);

private:
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nShader = -1;
    uint32_t m_dwState = 0;
    int32_t m_aLatches[5] = {};
};
