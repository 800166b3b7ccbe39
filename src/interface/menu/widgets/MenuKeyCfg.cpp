/*
 * Registers the key row with the menu scripts, then runs it as a small state machine around
 * m_dwCapturing. OnReturn starts or ends a capture, Update polls Assignate while one lasts, and an
 * accepted key, a cancel or a focus change ends it. SetKey has to resolve the action first: until
 * then m_pBinding is null, so the row shows kNoKey and Assignate returns at once. OnOpen has to
 * run before OnCancel, because it records the key that OnCancel writes back.
 */
#include "interface/menu/widgets/MenuKeyCfg.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/input/Input.h"
#include "game/base/core/DrawFuncs.h"
#include "game/module/client/ClientInput.h"
#include "game/module/menu/MenuPageBase.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/items/MenuReplicators.h"

namespace {

bool RegisterKeyCfg()
{
    using R = cMenuReplicators;
    auto* record = new tMenuReplicator;
    record->m_CreateFunc = "CreateItem";
    record->m_nType = MENU_ITEM_KEY_CFG;
    record->m_Description = "MenuKeyCfg";
    record->m_pFuncs = R::AddMenuFuncs({
        R::AddMenuFunc("SetKey", "SetKey", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("String"), R::AddMenuFuncParam("String"),
                                              R::AddMenuFuncParam("Int") })),
    });
    record->m_pPrev = R::AddMenuItemReplicator(record, MENU_BASE_ITEM);
    record->m_nBaseType = MENU_BASE_ITEM;
    return RegisterMenuItemCreator(MENU_ITEM_KEY_CFG, [] {
        return std::unique_ptr<cMenuBaseItem>(std::make_unique<cMenuKeyCfg>());
    });
}

// Initialising this constant is what runs the registration; its value is not read.
[[maybe_unused]] const bool s_bRegistered = RegisterKeyCfg();

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < KEY_ACTION_SLOTS;
}

} // namespace

cMenuKeyCfg::cMenuKeyCfg()
{
    m_dwType |= MENU_ITEM_KEY_CFG;
}

cMenuKeyCfg::~cMenuKeyCfg()
{
    sstrfree(m_pszLabel);
}

void cMenuKeyCfg::SetKey(const char* label, const char* action, int slot)
{
    sstrfree(m_pszLabel);
    // The row owns a copy of the label, which the destructor frees; the binding is only pointed
    // at.
    m_pszLabel = label ? sstrdup(label) : nullptr;
    m_pBinding = action ? GetKey(action) : nullptr;
    m_nSlot = slot;
}

int cMenuKeyCfg::GetCurrentKey() const
{
    // A slot the record does not have reads as unbound.
    return m_pBinding && ValidSlot(m_nSlot) ? m_pBinding->m_anKeys[m_nSlot] : -1;
}

const char* cMenuKeyCfg::GetCurrentKeyStr() const
{
    const int key = GetCurrentKey();
    if (key == -1)
        return kNoKey;
    const char* name = g_pInput ? g_pInput->GetKeyName(key) : nullptr;
    return name ? name : kNoKey;
}

void cMenuKeyCfg::Assignate()
{
    if (!m_pBinding || !g_pInput)
        return;
    int key = 0, state = 0;
    if (!g_pInput->GetKey(&key, &state))
        return;
    // One event is taken per call and the rest of the buffer dropped. A release or a refused key
    // leaves the capture running for the next Update.
    g_pInput->EmptyBuffer();
    if (state == KEYEVENT_PRESS && AsignKey(m_pBinding, key, m_nSlot))
        m_dwCapturing = 0;
}

void cMenuKeyCfg::Update(float)
{
    if (m_dwCapturing)
        Assignate();
}

void cMenuKeyCfg::Draw()
{
    guard(cMenuKeyCfg::Draw);
    const float* r = m_aRect;
    // The key box takes the right 40% of the row and the label the rest: a row from 100 to 300
    // splits at 220.
    const float boxLeft = r[2] - 0.4f * (r[2] - r[0]);
    const uint32_t colour = (m_dwFlags & ITEM_FLAG_FOCUSED) ? 0xFFFFFFFF : kIdleColor;
    const float box[4] = { boxLeft, r[1], r[2], r[3] };
    DrawSpriteMod(box, m_dwCapturing ? kIdleColor : kBoxColor);
    // The menu font's glyphs are 7 pixels high at scale 1: a row of keys reads at the
    // menus' own size, where a smaller one would leave a few pixels of each name. The
    // print already follows the viewport from the 640 x 480 menu screen.
    const float scale = kTextScale;
    PrintStrA(box, GetCurrentKeyStr(), scale, colour, 15, 0);
    if (m_pszLabel) {
        const float label[4] = { r[0], r[1], boxLeft, r[3] };
        PrintStrA(label, m_pszLabel, scale, colour, 13, 0);
    }
    unguard;
}

int cMenuKeyCfg::OnOpen()
{
    m_dwCapturing = 0;
    // An unbound slot is saved as -1, so cancelling makes it unbound again.
    m_nSavedKey = GetCurrentKey();
    return 1;
}

int cMenuKeyCfg::OnReturn()
{
    if (m_dwCapturing) {
        // Last chance to take a key still in the buffer; the capture ends even if there was none.
        Assignate();
        m_dwCapturing = 0;
    } else {
        m_dwCapturing = 1;
    }
    // Without this the Return press that started the capture could itself be read as the new key.
    if (g_pInput)
        g_pInput->EmptyBuffer();
    return cMenuBaseItem::OnReturn();
}

int cMenuKeyCfg::OnCancel()
{
    m_dwCapturing = 0;
    // Straight back, without the conflict rule: other actions keep what they got.
    if (m_pBinding && ValidSlot(m_nSlot))
        m_pBinding->m_anKeys[m_nSlot] = m_nSavedKey;
    return cMenuBaseItem::OnCancel();
}

int cMenuKeyCfg::CanLoseFocus(int)
{
    return CanLoseFocus();
}

int cMenuKeyCfg::CanLoseFocus()
{
    return m_dwCapturing ? 0 : 1;
}

int cMenuKeyCfg::LoseFocus()
{
    m_dwCapturing = 0;
    return cMenuBaseItem::LoseFocus();
}

int cMenuKeyCfg::GainFocus()
{
    m_dwCapturing = 0;
    return cMenuBaseItem::GainFocus();
}
