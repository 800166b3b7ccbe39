#include "game/module/menu/MenuMouse.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/front/Render.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/module/ModHelpers.h"
#include "platform/window/Window.h"

namespace {

constexpr int kLatchedKeys[5] = { KEY_MOUSE1, KEY_MOUSE2, KEY_MOUSE1 + 2, KEY_WHEEL_UP, KEY_WHEEL_DOWN };
constexpr uint32_t kLatchedBits[5] = { MOUSE_BUTTON1, MOUSE_BUTTON2, MOUSE_BUTTON3, MOUSE_WHEEL_UP,
                                       MOUSE_WHEEL_DOWN };

// In a window the cursor is drawn where the system pointer is, whatever the input's own
// speed and acceleration made of the moves: the window's pixels to the screen's.
// False, with x and y left, when the pointer is over no window of the game.
bool PointerOverWindow(float width, float height, int& x, int& y)
{
    const platform::tWindow window = platform::GetMainWindow();
    platform::tRect client;
    int atX = 0, atY = 0;
    if (!platform::GetClientCursorPos(window, &atX, &atY) || !platform::GetClientRect(window, &client))
        return false;
    const int clientWidth = client.m_nRight - client.m_nLeft, clientHeight = client.m_nBottom - client.m_nTop;
    if (clientWidth <= 0 || clientHeight <= 0)
        return false;
    x = int(float(atX) * width / float(clientWidth));
    y = int(float(atY) * height / float(clientHeight));
    return true;
}

} // namespace

cMenuMouse::~cMenuMouse()
{
    SafeDeleteShader(&m_nShader);
}

void cMenuMouse::Init()
{
    SafeDeleteShader(&m_nShader);
    m_nShader = g_pShaderManager ? g_pShaderManager->LoadShader("MouseCursor") : -1;
}

void cMenuMouse::GetScreenSize(float& width, float& height)
{
    width = 640.0f;
    height = 480.0f;
    if (!g_pRender)
        return;
    const cRenderTarget& view = g_pRender->GetDefaultTarget();
    if (view.m_fViewRight > view.m_fViewLeft && view.m_fViewBottom > view.m_fViewTop) {
        width = view.m_fViewRight - view.m_fViewLeft;
        height = view.m_fViewBottom - view.m_fViewTop;
    }
}

void cMenuMouse::Update(float)
{
    m_dwState = 0;
    if (!g_pInput)
        return;
    float width = 0.0f, height = 0.0f;
    GetScreenSize(width, height);
    int x = g_pInput->m_aAxes[0][0], y = g_pInput->m_aAxes[0][1];
    // The pointer may have gone anywhere while no menu read it: only a move of the
    // device moves the cursor, else it takes the pointer's place unmoved.
    const bool still = PointerOverWindow(width, height, x, y) && !g_pInput->m_aMouseMove[0]
                       && !g_pInput->m_aMouseMove[1];
    x = std::clamp(x, 0, int(width));
    y = std::clamp(y, 0, int(height));
    uint32_t direction = 0;
    if (!still) {
        if (x < m_nX)
            direction |= MOUSE_DRAG_LEFT;
        else if (x > m_nX)
            direction |= MOUSE_DRAG_RIGHT;
        if (y < m_nY)
            direction |= MOUSE_DRAG_UP;
        else if (y > m_nY)
            direction |= MOUSE_DRAG_DOWN;
    }
    if (direction)
        m_dwState |= MOUSE_MOVED;
    for (int i = 0; i < 5; ++i) {
        // A click within one frame is down for this update; one that follows a release
        // within the frame is a new click.
        const bool down = g_pInput->KeyDown(kLatchedKeys[i]) != 0;
        if ((down && !m_aLatches[i]) || g_pInput->KeyPressed(kLatchedKeys[i])) {
            m_aLatches[i] = 1;
            m_dwState |= kLatchedBits[i];
        } else if (!down && m_aLatches[i]) {
            m_aLatches[i] = 0;
        }
    }
    // Moving with button 1 held from an earlier update drags; the pressing update clicks.
    if (g_pInput->m_aKeyState[KEY_MOUSE1] && (m_dwState & MOUSE_MOVED) && !(m_dwState & MOUSE_BUTTON1))
        m_dwState = (m_dwState & ~uint32_t(MOUSE_MOVED)) | MOUSE_DRAG | direction;
    m_nX = x;
    m_nY = y;
}

void cMenuMouse::Draw()
{
    float width = 0.0f, height = 0.0f;
    GetScreenSize(width, height);
    // Pixels to the 640 x 480 drawing space; the cursor is 30 x 30 there.
    const float left = float(m_nX) * 640.0f / width, top = float(m_nY) * 480.0f / height;
    const float rect[4] = { left, top, left + 30.0f, top + 30.0f };
    static const float uv[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
    if (m_nShader != -1)
        DrawSpriteMod(rect, uv, m_nShader, 0xFFFFFFFF);
    else
        DrawSpriteMod(rect, 0xFFFFFFFF);
}
