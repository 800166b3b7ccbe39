// The AI manager's developer views and the tutorial's fish markers: the top-down map
// of the level ("DrawAi" 2) with its text lines, the factors of the last lure appeal
// ("DrawAi" 3), and the markers drawn in the late pass over the water.
#include <algorithm>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "engine/render/front/Render.h"
#include "engine/world/bsp/BspRecords.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/core/FontMod.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameState.h"
#include "game/base/module/GameConsoleVars.h"
#include "game/play/fish/FishAngler.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/LiveFish.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/fish/tasks/AiTasks.h"
#include "game/play/host/CameraLink.h"
#include "game/play/host/ClientEntities.h"
#include "game/play/host/WorldState.h"

namespace {

// Turns the manager's live state into flat drawings on the screen and into marker models in the
// world. Draw picks a view by g_byDrawAi. For the map, DrawAiInfo first stores the level's x and z
// extent in m_afMapFrame, and the bar, circle, line and dart helpers then pass world positions
// through MapPoint, so the frame has to be set before they run. Text goes through the shared font,
// whose look cFontLook borrows and gives back. DrawFishesIndicators takes a separate path: a
// late-draw callback reaches it, whatever g_byDrawAi holds.
constexpr float kMapLeft = 200.0f;
constexpr float kMapBottom = 410.0f;
constexpr float kMapSize = 400.0f;
constexpr float kHeadLength = 20.0f;
constexpr float kIndicatorNearSq = 25.0f;   // no marker within 5 of the boat

// The font's scale and colour for the scope of a view.
class cFontLook
{
public:
    // Saves the look before changing it. A null font leaves the object idle, and the destructor
    // then restores nothing.
    cFontLook(cFontMod* font, float scale) : m_pFont(font)
    {
        if (!font)
            return;
        m_fScaleX = font->m_fScaleX, m_fScaleY = font->m_fScaleY, m_dwColour = font->m_dwColor;
        font->m_fScaleX = font->m_fScaleY = scale;
    }
    // Puts the colour back too, though the constructor leaves it alone, so a view may set
    // m_dwColor inside the scope, as DrawFishReport does.
    ~cFontLook()
    {
        if (m_pFont)
            m_pFont->m_fScaleX = m_fScaleX, m_pFont->m_fScaleY = m_fScaleY, m_pFont->m_dwColor = m_dwColour;
    }
    // A copy would write the saved values back a second time, over whatever was set in between.
    cFontLook(const cFontLook&) = delete;
    cFontLook& operator=(const cFontLook&) = delete;

private:
    cFontMod* m_pFont;
    float m_fScaleX = 1.0f, m_fScaleY = 1.0f;
    uint32_t m_dwColour = 0xFFFFFFFFu;
};

bool MapRunning()
{
    return (g_GameState.m_dwFlags & GAME_STATE_MAP_LOADED) != 0;
}

tVect3 CameraPos()
{
    return CameraViewPosition(g_vZero);
}

tVect3 CameraDir()
{
    return CameraViewDirection(g_vAxisZ);
}

} // namespace

void cAiManager::Draw()
{
    guard(cAiManager::Draw);
    if (!MapRunning())
        return;
    if (g_byDrawAi == 2)
        DrawAiInfo();
    else if (g_byDrawAi == 3)
        DrawFishReport();
    unguard;
}

void cAiManager::SetMapFrame(float minX, float maxX, float minZ, float maxZ)
{
    m_afMapFrame[0] = minX, m_afMapFrame[1] = maxX, m_afMapFrame[2] = minZ, m_afMapFrame[3] = maxZ;
}

// Scales x and z into the 400-unit square. The vertical axis is turned over because screen y grows
// downwards: the smallest z lands at 410, the largest at 10. With a frame of x from 0 to 200, x =
// 50 gives 50 / 200 * 400 + 200 = 300. Nothing is clamped, so a position outside the frame lands
// outside the square.
void cAiManager::MapPoint(const tVect3& pos, float* x, float* y) const
{
    // A flat frame maps everything onto its edge rather than dividing by zero.
    const float width = m_afMapFrame[1] - m_afMapFrame[0], depth = m_afMapFrame[3] - m_afMapFrame[2];
    *x = width != 0.0f ? (pos.x - m_afMapFrame[0]) / width * kMapSize + kMapLeft : kMapLeft;
    *y = depth != 0.0f ? kMapBottom - (pos.z - m_afMapFrame[2]) / depth * kMapSize : kMapBottom;
}

// The size is in screen units, centred on the mapped point, so a mark looks the same in a small
// and a large level.
void cAiManager::DrawAiBar(const tVect3& pos, float size, uint32_t colour) const
{
    float x, y;
    MapPoint(pos, &x, &y);
    const float rect[4] = { x - 0.5f * size, y - 0.5f * size, x + 0.5f * size, y + 0.5f * size };
    DrawSpriteMod(rect, colour);
}

void cAiManager::DrawAiCircle(const tVect3& pos, float size, uint32_t colour) const
{
    // -1 is the start value and what EnterGame stores without a shader manager; circles are then
    // left out.
    if (m_nCircleShader == -1)
        return;
    float x, y;
    MapPoint(pos, &x, &y);
    const float rect[4] = { x - 0.5f * size, y - 0.5f * size, x + 0.5f * size, y + 0.5f * size };
    const float uv[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
    DrawSpriteMod(rect, uv, m_nCircleShader, colour);
}

void cAiManager::DrawAiLine(const tVect3& a, const tVect3& b, uint32_t colour) const
{
    float p0[2], p1[2];
    MapPoint(a, &p0[0], &p0[1]);
    MapPoint(b, &p1[0], &p1[1]);
    DrawLine2DMod(p0, p1, colour);
}

// Only pos goes through MapPoint. v is added in screen units, so callers scale it themselves and
// the level's extent does not change its length; its height is ignored.
void cAiManager::DrawAiDart(const tVect3& pos, const tVect3& v, uint32_t colour) const
{
    float p[2];
    MapPoint(pos, &p[0], &p[1]);
    const float t[2] = { p[0] + v.x, p[1] - v.z };
    DrawLine2DMod(p, t, colour);
    const float length = std::sqrt(v.x * v.x + v.z * v.z);
    // Without length there is no direction to turn, and the divisions below would be by zero, so
    // the head is left out.
    if (length <= 0.0f)
        return;
    // The reversed arrow, turned 45 degrees either way.
    const float bx = -v.x / length, by = v.z / length;
    const float c = std::cos(45.0f * DEG2RAD), s = std::sin(45.0f * DEG2RAD);
    // The side gives the sign of the turn. For v = (3, 0, 4) the length is 5 and the reversed
    // direction is (-0.6, 0.8), down and left on the screen, as the dart itself points up and
    // right.
    for (float side : { 1.0f, -1.0f }) {
        const float hx = bx * c - side * by * s, hy = side * bx * s + by * c;
        const float head[2] = { t[0] + hx * kHeadLength, t[1] + hy * kHeadLength };
        DrawLine2DMod(t, head, colour);
    }
}

uint32_t cAiManager::GetAttractorColor(const tSpawnPoint& point)
{
    // The attraction becomes the opacity of a white circle. A point at the floor of 0.25 is
    // clamped to 0.1, alpha 25, and stays faintly visible; one at the wind limit of 1.2 gives
    // 0.95, alpha 242. The clamp also keeps the shifted value within one byte.
    const float alpha = std::clamp(point.m_fAttraction - 0.25f, 0.1f, 1.0f);
    return (uint32_t(alpha * 255.0f) << 24) | 0x00FFFFFFu;
}

void cAiManager::DrawAiInfo()
{
    guard(cAiManager::DrawAiInfo);
    // Without a loaded level the former frame stays in use.
    if (g_pLevel && !g_pLevel->m_Nodes.empty()) {
        const tAABB& box = g_pLevel->m_Nodes.front().m_Bounds;
        SetMapFrame(box.min.x, box.max.x, box.min.z, box.max.z);
    }
    DrawAiRoutines();
    DrawWaterTemperatures();
    // Laid down before the marks, so that they appear over the dark, partly transparent square.
    const float background[4] = { kMapLeft, kMapBottom - kMapSize, kMapLeft + kMapSize, kMapBottom };
    DrawSpriteMod(background, 0x50000000u);
    DrawRepulsors();
    DrawAttractors();
    DrawFishes();
    // The wind dart starts at the world origin, wherever the frame puts it, not at the camera.
    if (g_pSpawnManager)
        DrawAiDart(g_vZero, VecTimes(g_pSpawnManager->m_vWindDir, g_pSpawnManager->m_fWindStrength * 10.0f),
                   0xFFFF0000u);
    const tVect3 view = CameraPos();
    DrawAiBar(view, 7.0f, 0xFFFFFFF0u);
    DrawAiDart(view, VecTimes(CameraDir(), 50.0f), 0xFFFFFFFFu);
    DrawPlayers();
    unguard;
}

void cAiManager::DrawAiRoutines()
{
    cFontMod* font = g_pFontMod;
    if (!font)
        return;
    cFontLook look(font, 0.7f);
    int hours = 0, minutes = 0;
    GetTime(&hours, &minutes);
    font->Printf(10.0f, 100.0f, "Time: %.2d: %.2d", hours, minutes);
    font->Printf(10.0f, 50.0f, "Fishes: %d", g_pSpawnManager ? g_pSpawnManager->m_LiveFish.GetCount() : 0);
    // Counts printed lines rather than records, so a routine that is skipped leaves no gap in the
    // list.
    int line = 0;
    for (int i = 0; i < m_DailyRoutines.GetCount(); ++i) {
        const tDailyRoutine& routine = *m_DailyRoutines.GetAt(i);
        if (!g_pSpawnManager || !g_pSpawnManager->IsFishTypeUsed(routine.m_nFish) || !g_pGameDataManager)
            continue;
        font->Printf(10.0f, 120.0f + 20.0f * float(line++), "Fish: %s; Routine: %s",
                     g_pGameDataManager->GetFishName(routine.m_nFish), cAiBrainMod::RoutineName(routine.m_nRoutine));
    }
}

void cAiManager::DrawWaterTemperatures()
{
    cFontMod* font = g_pFontMod;
    if (!font)
        return;
    cFontLook look(font, 0.7f);
    // The clock runs in seconds and the lookup takes minutes: 32400 becomes 540, which is 9:00.
    // The loop prints depths of 5, 10 and 15 m.
    const uint16_t minute = uint16_t(m_fGameTime / 60.0f);
    for (int i = 1; i <= 3; ++i)
        font->Printf(10.0f, 200.0f + 20.0f * float(i), "%d m : %.2f C", 5 * i, GetWaterTemperature(5 * i, minute));
}

void cAiManager::DrawRepulsors()
{
    for (int i = 0; i < m_Repulsors.GetCount(); ++i)
        DrawAiBar(m_Repulsors.GetAt(i)->m_vPos, 5.0f, 0xFFFFFF00u);
}

void cAiManager::DrawAttractors()
{
    const float width = m_afMapFrame[1] - m_afMapFrame[0];
    for (int i = 0; g_pSpawnManager && i < g_pSpawnManager->GetPointCount(); ++i) {
        const tSpawnPoint& point = *g_pSpawnManager->GetPoint(i);
        // 800 is twice the map's 400 units and turns a radius into a diameter: radius 10 in a
        // level 200 wide gives a circle 40 across.
        if (width != 0.0f)
            DrawAiCircle(point.m_vPos, point.m_fRadius / width * 800.0f, GetAttractorColor(point));
        DrawAiBar(point.m_vPos, 5.0f, (point.m_nFlags & tSpawnPoint::FLAG_WIND) ? 0xFFFF0000u : 0xFF0000FFu);
    }
}

void cAiManager::DrawFishes()
{
    ForEachLiveFish([this](cObjBaseFish& fish) {
        const uint32_t colour = (fish.m_wFishFlags & cObjBaseFish::FISH_TROPHY) ? 0xFF00FFFFu : 0xFF00FF00u;
        DrawAiBar(fish.m_vPos, 5.0f, colour);
        cAiBrainMod* brain = fish.GetBrain();
        cAiTaskMod* task = brain ? brain->GetTask(TASK_GOTO, brain->m_ActiveTasks) : nullptr;
        // The cast is unchecked and relies on the task found under TASK_GOTO being a
        // cAiTaskMod_GoTo.
        if (task && task->IsRunning())
            DrawAiLine(fish.m_vPos, static_cast<cAiTaskMod_GoTo*>(task)->m_vTarget, colour);
        // False lets the walk go on to the next fish; true would end it.
        return false;
    });
}

void cAiManager::DrawPlayers()
{
    for (int i = 0; ClientEntities() && i < ClientEntities()->GetClientCount(); ++i)
        if (cObjEntity* angler = ClientEntities()->GetClientEnt(i, cClientEntities::CLIENT_ANGLER))
            DrawAiBar(angler->m_vPos, 10.0f, 0xFFFF00FFu);
    // The current is sampled at the camera, so moving the view probes the stream elsewhere.
    const tVect3 view = CameraPos();
    tVect3 stream = g_vZero;
    GetWaterStream(&stream, view);
    DrawAiDart(view, VecTimes(stream, 10.0f), 0xFF0000FFu);
}

void cAiManager::DrawFishReport()
{
    guard(cAiManager::DrawFishReport);
    cFontMod* font = g_pFontMod;
    if (!m_pLastFish || !font)
        return;
    // The fish may have been removed since its appeal: only a live one is read.
    bool live = false;
    // Only addresses are compared here; m_pLastFish is not dereferenced before a live fish
    // matches. The walk ends at the match, so a later fish cannot set live back to false.
    ForEachLiveFish([this, &live](cObjBaseFish& fish) { return live = &fish == m_pLastFish; });
    if (!live)
        return;
    cFontLook look(font, 0.6f);
    font->m_dwColor = 0xFFFFFFFFu;
    font->Printf(50.0f, 70.0f, "%s", m_pLastFish->FishReport());
    // Each format takes exactly one number. Eight rows from y = 100 in steps of 30 end at 310.
    const struct
    {
        const char* m_pszFormat;
        float m_fValue;
    } lines[] = { { "LURE  %.2f", m_fLastLurePref }, { "COLOR  %.2f", m_fLastColor },
                  { "FINAL  %.2f", m_fLastColorPref }, { "SIZE  %.2f", m_fLastSize },
                  { "RELAX  %.2f", m_fLastCalm },      { "ACTIV  %.2f", m_fLastActivity },
                  { "CDIST  %.2f", m_fLastDistance },  { "APPEAL  %.2f", m_fLastAppeal } };
    float y = 100.0f;
    for (const auto& line : lines) {
        font->Printf(50.0f, y, line.m_pszFormat, double(line.m_fValue));
        y += 30.0f;
    }
    unguard;
}

// A late-draw entry carries a function and a number but no object, so the manager is looked up
// when the call comes.
void cAiManager::DrawFishesIndicatorsLate(intptr_t)
{
    if (g_pAiManager)
        g_pAiManager->DrawFishesIndicators();
}

void cAiManager::DrawFishesIndicators()
{
    guard(cAiManager::DrawFishesIndicators);
    const cClientEntities* clients = ClientEntities();
    // EnterGame loads the model on the tutorial map only; elsewhere the null test ends the call
    // here.
    if (!m_bShowFishIndicator || !m_pFishIndicator || g_bCameraInWater || !clients)
        return;
    if (const auto* angler = dynamic_cast<cFishAngler*>(clients->GetClientEnt(0, cClientEntities::CLIENT_ANGLER)))
        if (angler->CanDrag())
            return;
    const cObjEntity* boat = clients->GetClientEnt(0, cClientEntities::CLIENT_BOAT);
    if (!boat)
        return;
    tVect3 view = g_vZero;
    if (g_pRender)
        g_pRender->GetCamera().GetRotation(&view);
    // Only the camera's yaw is kept, so markers turn with the view but stay upright.
    const tVect3 angles(0.0f, view.y, 0.0f);
    ForEachLiveFish([this, boat, &angles](cObjBaseFish& fish) {
        // Height is left out and the distance compared squared: a fish 3 and 4 away gives 25 and
        // is still skipped.
        const float dx = fish.m_vPos.x - boat->m_vPos.x, dz = fish.m_vPos.z - boat->m_vPos.z;
        if (dx * dx + dz * dz <= kIndicatorNearSq)
            return false;
        // One model is moved and drawn for each fish in turn, at the water level however deep the
        // fish swims.
        const tVect3 at(fish.m_vPos.x, g_fWaterLevel, fish.m_vPos.z);
        m_pFishIndicator->SetPos(&at);
        m_pFishIndicator->SetRotAngles(&angles);
        m_pFishIndicator->Draw();
        return false;
    });
    unguard;
}
