// The developer statistics overlay: rows of labels and values in 12-pixel cells
// on half-transparent bars, in columns down the left of the screen, and the
// two safe-area frames.

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "engine/app/GameApp.h"
#include "engine/app/GameAppState.h"
#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/render/Font.h"
#include "engine/render/front/Render.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/world/bsp/BspTree.h"
#include "platform/system/Memory.h"

namespace {

constexpr float kCell = 12.0f;
constexpr float kRowWidth = 260.0f;
constexpr float kValueColumn = 160.0f;
constexpr float kColumnBottom = 200.0f;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBarColour = 0x80000000;

// Rows go down by one cell; a row below the column's end starts the next column to the right.
class cStatRows
{
public:
    // The font is borrowed, not owned, and must outlive this object, which lasts for one
    // DrawStatistics call.
    explicit cStatRows(const cFont* font) : m_pFont(font) {}

    // The attribute counts the hidden this as argument 1, so the format is 3 and its values start
    // at 4; the compiler can then check each row's values against its format.
    void Row(const char* label, const char* format, ...) __attribute__((format(printf, 3, 4)))
    {
        // A longer value is cut to 255 characters and still terminated.
        char value[256];
        va_list args;
        va_start(args, format);
        vsnprintf(value, sizeof(value), format, args);
        va_end(args);

        // Advancing before drawing puts the first row at y = 12, not 0.
        m_fY += kCell;
        const float bar[4] = { m_fX, m_fY, m_fX + kRowWidth, m_fY + kCell };
        g_pRender->DrawBar(bar, kBarColour);
        m_pFont->Print(m_fX, m_fY, label);
        m_pFont->Print(m_fX + kValueColumn, m_fY, value);
        // Tested after the row is drawn, so the row that crosses the limit still belongs to this
        // column. Rows lie at 12, 24, ... 192, 204; 204 is the first above 200, which gives 17
        // rows a column. The next row is then at y = 12 again, with x moved from 10 to 270.
        if (m_fY > kColumnBottom) {
            m_fY = 0.0f;
            m_fX += kRowWidth;
        }
    }

private:
    const cFont* m_pFont;
    float m_fX = 10.0f;
    float m_fY = 0.0f;
};

// Positive insets move all four sides inwards from the default target's view rectangle.
void DrawSafeFrame(float insetX, float insetY, uint32_t colour)
{
    const cRenderTarget& view = g_pRender->GetDefaultTarget();
    const float left = view.m_fViewLeft + insetX, right = view.m_fViewRight - insetX;
    const float top = view.m_fViewTop + insetY, bottom = view.m_fViewBottom - insetY;
    // The corners go round the rectangle, so neighbours in the array share a side; the modulo
    // below joins the last corner back to the first.
    const float corners[4][2] = { { left, top }, { right, top }, { right, bottom }, { left, bottom } };
    for (int i = 0; i < 4; ++i)
        g_pRender->DrawLine2D(corners[i], corners[(i + 1) % 4], colour);
}

// A variable that was never created (null) counts as off; any value other than zero, also a
// negative one, counts as on.
bool On(cConsoleVar* var)
{
    return var && var->GetNumber() != 0.0f;
}

int TextureCount()
{
    return g_pTextureManager ? g_pTextureManager->GetTextureCount() : 0;
}

int ShaderCount()
{
    return g_pShaderManager ? g_pShaderManager->GetShaderCount() : 0;
}

} // namespace

void cGameApp::DrawStatistics()
{
    guard(cGameApp::DrawStatistics);
    if (!g_pRender)
        return;
    // Added to the running total before the font check, so the triangle statistics go on counting
    // when there is no small font to draw with.
    const int triangles = cRender::s_anStats[RENDER_STAT_TRIS_MEMORY] + cRender::s_anStats[RENDER_STAT_TRIS_BUFFER];
    g_FrameStats.m_nTriangles += triangles;
    cFont* font = m_pSmallFont;
    if (!font)
        return;

    // The font object is changed in place and outlives this call, so its scale and spacing are
    // kept here and put back at the end. A return added in between would have to restore them too.
    const float scaleX = font->m_fScaleX, scaleY = font->m_fScaleY, spacing = font->m_fSpacingY;
    // Scales a glyph cell to 12 pixels: a cell 16 wide gets 12 / 16 = 0.75. A size of zero keeps
    // the old scale instead of dividing by it.
    if (font->m_fCellWidth > 0.0f)
        font->m_fScaleX = kCell / font->m_fCellWidth;
    if (font->m_fCellHeight > 0.0f)
        font->m_fScaleY = kCell / font->m_fCellHeight;
    font->m_fSpacingY = 0.0f;
    font->m_dwColour = kWhite;

    if (On(m_pShowBorder)) {
        DrawSafeFrame(20.0f, 20.0f, kWhite);
        DrawSafeFrame(48.0f, 36.0f, kGreen);
    }

    // One object serves all the sections below, so whichever are switched on follow each other
    // without gaps. Position (1 row), stats (8) and render stats with a level (8) fill the first
    // column's 17 rows exactly, and the memory rows then start the second.
    cStatRows rows(font);
    if (On(m_pShowPosition)) {
        const tVect3 at = g_pRender->GetCamera().GetPosition();
        rows.Row("camera position", "%.2f %.2f, %.2f", at.x, at.y, at.z);
    }
    if (On(m_pShowStats)) {
        rows.Row("triangles", "%d", triangles);
        rows.Row("fps", "%2f", m_fFPS);
        rows.Row("fTime", "%3f", m_fTickTime);
        rows.Row("flushes", "%d", cRender::s_anStats[RENDER_STAT_FLUSHES]);
        rows.Row("textures", "%d", TextureCount());
        rows.Row("shaders", "%d", ShaderCount());
        rows.Row("memory", "%d", cDebugSystem::m_nTotalMem);
        rows.Row("r_from_server", "%s", rFromServer ? "TRUE" : "FALSE");
    }
    if (On(m_pShowRenderStats)) {
        rows.Row("num shaders", "%d", ShaderCount());
        rows.Row("num textures", "%d", TextureCount());
        rows.Row("num buffers", "%d", g_pRender->m_nBufferCount);
        rows.Row("num p. tanks", "%d", g_pRender->m_nParticleTankCount);
        rows.Row("clip far", "%f", g_pRender->m_fClipFar);
        // Without a level these three rows are left out and later sections move up.
        if (g_pLevel) {
            rows.Row("vis models", "%d", g_pLevel->m_nVisModels);
            rows.Row("vis ents", "%d", g_pLevel->m_nVisEntities);
            rows.Row("vis leafs", "%d", g_pLevel->m_nVisLeafs);
        }
    }
    if (On(m_pShowMemoryStats)) {
        rows.Row("memory used", "%d", cDebugSystem::m_nTotalMem);
        rows.Row("smalloc", "%d", cDebugSystem::m_nMallocCalls);
        rows.Row("sfree", "%d", cDebugSystem::m_nFreeCalls);
        rows.Row("snew", "%d", cDebugSystem::m_nNewCalls);
        rows.Row("sdelete", "%d", cDebugSystem::m_nDeleteCalls);
        rows.Row("API", "%d", 0);
        // In 64 bits: today's memory sizes pass 2 GB.
        const platform::tMemoryStatus memory = platform::GetMemoryStatus();
        rows.Row("dwMemoryLoad", "%u%%", memory.m_nLoad);
        rows.Row("dwTotalPhys", "%" PRIu64, memory.m_nTotalPhys);
        rows.Row("dwAvailPhys", "%" PRIu64, memory.m_nAvailPhys);
        rows.Row("dwTotalPageFile", "%" PRIu64, memory.m_nTotalPageFile);
        rows.Row("dwTotalVirtual", "%" PRIu64, memory.m_nTotalVirtual);
        rows.Row("dwAvailVirtual", "%" PRIu64, memory.m_nAvailVirtual);
    }
    if (On(m_pShowSound)) {
        // The cast is needed because %d reads an int from the variable arguments, where a float
        // would arrive as a double.
        rows.Row("snd_memory", "%d", int(ConsoleNumber("snd_memory", 0.0f)));
        rows.Row("snd_playingchannels", "%d", int(ConsoleNumber("snd_playingchannels", 0.0f)));
    }

    font->m_fScaleX = scaleX;
    font->m_fScaleY = scaleY;
    font->m_fSpacingY = spacing;
    unguard;
}
