/*
 * Shows a picture from one of two sources. When m_Images holds records, a setting becomes an index
 * and Draw shows that record without a fade; otherwise a linked function delivers the address of a
 * shader handle, and the former picture fades out over the new one. Link chooses the source,
 * UpdateLink brings m_pShader and m_pnPrevImage up to date and restarts the fade timer, and Update
 * runs that timer down. Both pointers only borrow handles, some of them inside m_Images, so
 * whatever grows or empties the list must also mend the pointers.
 */
#include "interface/menu/widgets/MenuImage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/base/module/ModHelpers.h"
#include "game/module/menu/MenuPageBase.h"
#include "game/module/profile/ProfileManager.h"
#include "game/play/script/ScrBaseGameClass.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/items/MenuReplicators.h"
#include "interface/menudata/MenuLinks.h"
#include "interface/menudata/OptionLinks.h"
#include "interface/menudata/RegionLinks.h"

namespace {

bool RegisterImage()
{
    using R = cMenuReplicators;
    auto* record = new tMenuReplicator;
    record->m_CreateFunc = "CreateItem";
    record->m_nType = MENU_IMAGE;
    record->m_Description = "Menu Image";
    record->m_pFuncs = R::AddMenuFuncs({
        R::AddMenuFunc("AddImage", "AddImage", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("String"), R::AddMenuFuncParam("Float"),
                                              R::AddMenuFuncParam("Float"), R::AddMenuFuncParam("Float"),
                                              R::AddMenuFuncParam("Float") })),
        R::AddMenuFunc("SetImageDir", "SetImageDir", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("Int") })),
    });
    record->m_pPrev = R::AddMenuItemReplicator(record, MENU_BASE_ITEM);
    record->m_nBaseType = MENU_BASE_ITEM;
    return RegisterMenuItemCreator(MENU_IMAGE, [] {
        return std::unique_ptr<cMenuBaseItem>(std::make_unique<cMenuImage>());
    });
}

[[maybe_unused]] const bool s_bRegistered = RegisterImage();

// Returns the handle's address instead of its value, so that Draw reads whatever the handle holds
// at that moment; nullptr when there is no such subregion.
int32_t* SelectedMapImage()
{
    tSubregionStruct* subregion = MenuSubregion(g_GameData.m_byCurrentMap, g_GameData.m_byCurrentSubmap);
    return subregion ? &subregion->m_nShader : nullptr;
}

int32_t* CurrentTourImage()
{
    const int index = g_GameSettings.m_byCurrentTour;
    // The index must lie below both the number of tours in use and the array's size.
    return index < g_GameData.m_byTours && index < MAX_TOURNAMENTS ? &g_GameData.m_aTours[index].m_nShader : nullptr;
}

} // namespace

cMenuImage::cMenuImage() : m_Images(16, 16)
{
    m_dwColor = 0xFFFFFFFF;
    SetMapping(0.0f, 0.0f, 1.0f, 1.0f);
    m_dwType |= MENU_IMAGE;
}

cMenuImage::~cMenuImage()
{
    ClearList();
}

int32_t* cMenuImage::RecordHandle(int index)
{
    // The address holds only until the list grows or is emptied. An index out of range gives
    // nullptr, on which UpdateLink leaves its pointer alone.
    return index >= 0 && index < m_Images.GetCount() ? &m_Images.GetAt(index)->m_nShader : nullptr;
}

void cMenuImage::AddImage(const char* shader, float u0, float v0, float u1, float v1)
{
    // The records may move as they grow: addresses into them are taken again after.
    const auto indexOf = [this](const int32_t* address) {
        for (int i = 0; i < m_Images.GetCount(); ++i)
            if (address == &m_Images.GetAt(i)->m_nShader)
                return i;
        return -1;
    };
    // The positions must be found before Add, while the old addresses can still be matched. A
    // pointer to a handle outside the list yields -1 and is left untouched.
    const int current = indexOf(m_pShader), previous = indexOf(m_pnPrevImage);
    // Without a manager or a name the record is still added, with handle -1, so later images keep
    // their expected indices.
    tMenuImageRecord record = { g_pShaderManager && shader ? g_pShaderManager->LoadShader(shader) : -1,
                                { u0, v0, u1, v1 } };
    m_Images.Add(record);
    if (current != -1)
        m_pShader = RecordHandle(current);
    if (previous != -1)
        m_pnPrevImage = RecordHandle(previous);
}

void cMenuImage::ClearList()
{
    for (int i = 0; i < m_Images.GetCount(); ++i) {
        int32_t* handle = &m_Images.GetAt(i)->m_nShader;
        // Pointers into the list are cleared before its records go; those to handles owned
        // elsewhere stay valid and are kept.
        if (m_pShader == handle)
            m_pShader = nullptr;
        if (m_pnPrevImage == handle)
            m_pnPrevImage = nullptr;
        SafeDeleteShader(handle);
    }
    m_Images.Reset();
}

void cMenuImage::TakeIndex(int setting)
{
    // Repeating a setting must not overwrite the previous index: going from 2 to 4 stores 2 as
    // previous, and a second 4 changes nothing.
    if (setting != m_nCurrent) {
        m_nPrevious = m_nCurrent;
        m_nCurrent = setting;
    }
}

void cMenuImage::Link(unsigned char id)
{
    m_byLinkId = id;
    switch (id) {
    case LINK_IMAGE_WEATHER: TakeIndex(g_GameSettings.m_byWeather); return;
    case LINK_IMAGE_CONTROL:
        // Both control schemes share one list, with the fishing schemes counted from index 3:
        // fishing scheme 1 selects record 4.
        if (g_pProfileManager)
            TakeIndex(g_GameState.m_byControlType == 0 ? g_pProfileManager->m_cBoatScheme
                                                       : g_pProfileManager->m_cFishingScheme + 3);
        return;
    case LINK_SENSITIVITY_IMAGE1: m_nCurrent = g_GameState.m_byStickSensitivity; return;
    case LINK_CAST1:
        if (g_pProfileManager)
            m_nCurrent = g_pProfileManager->m_cFishingScheme;
        return;
    default: break;
    }
    // The settings handled above have returned by now, leaving the link kind and function as they
    // were. For the rest this call supplies both, and an id it does not accept ends here.
    if (!BindMenuLink(LINK_FAMILY_IMAGE, id, m_byLinkKind, m_pfnLink))
        return;
    switch (id) {
    case LINK_IMAGE_MAP: m_pnPrevImage = SelectedMapImage(); break;
    case LINK_TOURNAMENT_IMAGE: m_pnPrevImage = CurrentTourImage(); break;
    case LINK_HIGH_SCORE_FISH_REGION:
        m_pnPrevImage = cScrBaseGameClass::GetGameType() == GAME_TYPE_FREE ? SelectedMapImage() : CurrentTourImage();
        break;
    default: break;
    }
}

void cMenuImage::UpdateLink()
{
    guard(cMenuImage::UpdateLink);
    if (m_byLinkId == 0)
        return;
    // An integer link decides whether the item is visible and leaves the picture alone.
    if (m_byLinkKind == LINK_KIND_INT) {
        if (m_pfnLink)
            m_byVisible = uint8_t(reinterpret_cast<tIntLink>(m_pfnLink)());
        return;
    }
    if (m_byLinkKind == LINK_KIND_SHADER) {
        m_fFadeTime = kFadeTime;
        // The former picture must be saved before m_pShader is replaced. If the link returns the
        // same address again, both pointers are equal and Draw applies no fade.
        m_pnPrevImage = m_pShader;
        m_pShader = m_pfnLink ? reinterpret_cast<tShaderLink>(m_pfnLink)() : nullptr;
        return;
    }
    // Links by index arrive here. An index without a record keeps the pointer it would have
    // replaced.
    if (m_nCurrent != m_nPrevious) {
        m_fFadeTime = kFadeTime;
        if (int32_t* previous = RecordHandle(m_nPrevious))
            m_pnPrevImage = previous;
    }
    if (int32_t* current = RecordHandle(m_nCurrent))
        m_pShader = current;
    unguard;
}

void cMenuImage::UpdateFade(float dt)
{
    // The factor is 1 / 1.5: 0.75 left gives a level of 0.5, and 1.5 or more gives 1. The level is
    // taken before the time is reduced, so the first step after a restart still uses the full
    // time.
    m_fFadeLevel = std::clamp(m_fFadeTime * 0.6666667f, 0.0f, 1.0f);
    m_fFadeTime -= dt;
}

void cMenuImage::Update(float dt)
{
    if (m_fFadeTime > 0.0f)
        UpdateFade(dt);
}

uint32_t cMenuImage::ColorFade(float level) const
{
    // Squaring the level makes the picture fade quickly at first and slowly towards the end: alpha
    // 255 at level 0.5 becomes 63. The colour's lower 24 bits stay unchanged.
    const float alpha = float(m_dwColor >> 24) * level * level;
    return (uint32_t(std::trunc(alpha)) << 24) | (m_dwColor & 0x00FFFFFF);
}

void cMenuImage::Draw()
{
    DrawFaded();
}

void cMenuImage::DrawNormal()
{
    const tMenuImageRecord* record = GetImage(m_nCurrent);
    if (!record)
        return;
    // A valid linked handle takes precedence over the record's own, but the texture mapping comes
    // from the record in either case.
    const int handle = m_pShader && *m_pShader != -1 ? *m_pShader : record->m_nShader;
    if (handle != -1)
        DrawSpriteMod(m_aRect, record->m_aMapping, handle, m_dwColor);
}

void cMenuImage::DrawFaded()
{
    if (m_Images.GetCount() > 0) {
        DrawNormal();
        return;
    }
    const bool differ = m_pShader != m_pnPrevImage;
    // The new picture goes down first at its full colour, as level 1 leaves the alpha unchanged.
    // The former one is drawn over it with falling alpha, so the order makes the new picture
    // appear from beneath.
    if (m_pShader && *m_pShader != -1)
        DrawSpriteMod(m_aRect, m_aMapping, *m_pShader, differ ? ColorFade(1.0f) : m_dwColor);
    if (m_pnPrevImage && *m_pnPrevImage != -1)
        DrawSpriteMod(m_aRect, m_aMapping, *m_pnPrevImage, differ ? ColorFade(m_fFadeLevel) : m_dwColor);
}

int cMenuImage::OnOpen()
{
    // The open command runs before the index is reset, so an index it sets does not last: a list
    // starts at its first record.
    RunCommand(ITEM_COMMAND_OPEN, MENU_SOUND_NONE);
    if (m_Images.GetCount() > 0)
        m_nCurrent = 0;
    return 1;
}

int cMenuImage::OnClose()
{
    RunCommand(ITEM_COMMAND_CLOSE, MENU_SOUND_NONE);
    return 1;
}

int cMenuImage::OnMouseClick(float, float)
{
    // The click's position plays no part: the item's own direction setting turns the click into an
    // arrow move, and any other value answers 0.
    switch (m_nClickDir) {
    case -1: return OnLeft();
    case 1: return OnRight();
    case 2: return OnUp();
    case -2: return OnDown();
    default: return 0;
    }
}

int cMenuImage::OnMouseMove(float, float)
{
    return 1;
}
