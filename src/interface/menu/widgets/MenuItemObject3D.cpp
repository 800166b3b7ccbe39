/*
 * Fetches a model through a menu link, fits its scale, turns it and draws it above the flat menu.
 * Link binds the link function and sets the starting scale or rotation for its id; UpdateLink
 * calls that function for the model slot and fits the scale; Update advances the angle and any
 * animation; Draw places the model from these values. They share the slot pointer, so nothing
 * turns or draws until UpdateLink has set it and the slot holds a model. The model made by
 * AddModel3D is held apart from the slot and released separately.
 */
#include "interface/menu/widgets/MenuItemObject3D.h"

#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/render/front/Render.h"
#include "game/base/core/GeomFuncs.h"
#include "game/base/data/BaitItem.h"
#include "game/base/data/LineItem.h"
#include "game/base/data/RodItem.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/items/MenuReplicators.h"
#include "interface/menu/widgets/MenuModelView.h"
#include "interface/menudata/MenuFormat.h"
#include "interface/menudata/MenuLinks.h"
#include "interface/menudata/TackleLinks.h"

namespace {

// Runs from the initialiser of s_bRegistered, so the widget type registers itself at program start
// without an explicit call.
bool RegisterObject3D()
{
    using R = cMenuReplicators;
    auto* record = new tMenuReplicator;
    record->m_CreateFunc = "CreateItem";
    record->m_nType = MENU_ITEM_OBJECT_3D;
    record->m_Description = "Menu Object 3D";
    // Each entry ties a script name to a method and its parameter types, which must stay in step
    // with the method signatures in the class.
    record->m_pFuncs = R::AddMenuFuncs({
        R::AddMenuFunc("Object3D", "AddModel3D", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("String") })),
        R::AddMenuFunc("ModelScale", "SetModelScale", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("Float") })),
        R::AddMenuFunc("Rotation", "SetRotation", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("Int", { "TRUE", "FALSE" }) })),
        R::AddMenuFunc("RotationAngle", "SetRotationAngle", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("Float") })),
    });
    record->m_pPrev = R::AddMenuItemReplicator(record, MENU_BASE_ITEM);
    record->m_nBaseType = MENU_BASE_ITEM;
    return RegisterMenuItemCreator(MENU_ITEM_OBJECT_3D, [] {
        return std::unique_ptr<cMenuBaseItem>(std::make_unique<cMenuItemObject3D>());
    });
}

[[maybe_unused]] const bool s_bRegistered = RegisterObject3D();

// Locked tackle stands still at its angle; unlocked tackle turns. No item: unchanged.
void LockRotation(const cGameItem* item, bool locked, float lockedAngle, int32_t& rotation, float& angle)
{
    if (!item)
        return;
    if (locked) {
        rotation = 0;
        angle = lockedAngle;
    } else {
        // The angle is left alone, so tackle that becomes unlocked starts turning from where it
        // stood.
        rotation = 1;
    }
}

} // namespace

cMenuItemObject3D::cMenuItemObject3D() = default;

cMenuItemObject3D::~cMenuItemObject3D()
{
    ReleaseAddedModel();
}

// May be called with no model held, and repeatedly. The pointer is cleared even when the manager
// is gone.
void cMenuItemObject3D::ReleaseAddedModel()
{
    if (m_pAddedModel && g_pModelManager)
        g_pModelManager->RemoveModel(&m_pAddedModel, 0);
    m_pAddedModel = nullptr;
}

// Returns null without a manager or a name; the model held before has been released by then all
// the same.
cModel* cMenuItemObject3D::AddModel3D(const char* name)
{
    // A second model replaces the first rather than leaking it.
    ReleaseAddedModel();
    m_pAddedModel = g_pModelManager && name ? g_pModelManager->GetModel(name, 0) : nullptr;
    return m_pAddedModel;
}

void cMenuItemObject3D::Link(unsigned char id)
{
    m_byLinkId = id;
    // When binding fails, scale and rotation stay as they were.
    if (!BindMenuLink(LINK_FAMILY_OBJECT3D, id, m_byLinkKind, m_pfnLink))
        return;
    const cRodItem* rod = CurrentMenuRod();
    const cBaitItem* lure = CurrentMenuLure();
    const cLineItem* line = CurrentMenuLine();
    switch (id) {
    case LINK_ROD:
        m_fScale = 1.0f;
        LockRotation(rod, rod && rod->IsGameItemLocked(), 90.0f, m_nRotation, m_fAngle);
        break;
    case LINK_ROD_PROP: m_fScale = 0.75f; break;
    case LINK_LURE: LockRotation(lure, lure && lure->IsGameItemLocked(), 90.0f, m_nRotation, m_fAngle); break;
    case LINK_LURE_PROP: m_fScale = 0.5f; break;
    case LINK_LINE: LockRotation(line, line && line->IsGameItemLocked(), 0.0f, m_nRotation, m_fAngle); break;
    // The CURR cases test the lock of one subitem, picked by its current type, where LINK_ROD and
    // its like test the whole item.
    case LINK_CURR_ROD:
        m_fScale = 1.0f;
        LockRotation(rod, rod && rod->IsGameSubitemLocked(GetRodType()), 90.0f, m_nRotation, m_fAngle);
        break;
    case LINK_CURR_LURE:
        LockRotation(lure, lure && lure->IsGameSubitemLocked(GetLureAsp()), 90.0f, m_nRotation, m_fAngle);
        break;
    case LINK_CURR_LINE:
        LockRotation(line, line && line->IsGameSubitemLocked(GetLineType()), 0.0f, m_nRotation, m_fAngle);
        break;
    case LINK_CAPTURED_FISH_MODEL: m_fScale = 0.05f; break;
    default: break;
    }
}

void cMenuItemObject3D::UpdateLink()
{
    guard(cMenuItemObject3D::UpdateLink);
    if (m_byLinkId == 0 || m_byLinkKind != LINK_KIND_MODEL || !m_pfnLink)
        return;
    // The slot is asked for again at each refresh. It may still be empty, in which case fitting
    // waits for a later refresh.
    m_ppSlot = reinterpret_cast<tModelLink>(m_pfnLink)();
    cModel* model = GetModel();
    if (!model)
        return;
    // The line links have no case here, so a line keeps the scale it already had.
    switch (m_byLinkId) {
    case LINK_ROD:
    case LINK_ROD_PROP:
    case LINK_CURR_ROD: SetModelBound(model, kTackleSize, &m_fScale); break;
    case LINK_LURE:
    case LINK_LURE_PROP:
    case LINK_CURR_LURE: SetLureBound(model, kTackleSize, &m_fScale); break;
    case LINK_FISH_MODEL:
    case LINK_LIVEWELL_FISH_MODEL:
    case LINK_CAPTURED_FISH_MODEL:
        SetModelBound(model, kFishSize, &m_fScale);
        SetAnimOnModel(model, "steadyslow");
        m_nAnimate = 1;
        break;
    default: break;
    }
    unguard;
}

void cMenuItemObject3D::Update(float dt)
{
    cModel* model = GetModel();
    if (!model)
        return;
    // At 70 degrees a second, a step of 0.02 s adds 1.4 degrees: 359 becomes 360.4 and restarts at
    // 0, dropping the excess.
    if (m_nRotation == 1)
        m_fAngle += kTurnRate * dt;
    if (m_fAngle >= 360.0f)
        m_fAngle = 0.0f;
    if (m_nAnimate == 1)
        model->Update(dt);
}

void cMenuItemObject3D::Draw()
{
    guard(cMenuItemObject3D::Draw);
    if (g_pRender) {
        // What is already queued must go out before the depth is cleared, so that the model is
        // then tested against an empty depth buffer.
        g_pRender->Flush();
        g_pRender->Clear(2, 1.0f, 0, 0);
    }
    menu_model::SetModelLight();
    menu_model::SetModelCamera();
    if (cModel* model = GetModel()) {
        SetDrawPosition(m_ppSlot);
        model->Draw();
    }
    unguard;
}

void cMenuItemObject3D::SetDrawPosition(cModel** slot)
{
    if (!slot || !*slot)
        return;
    cModel* model = *slot;
    menu_model::SetNarrowField();
    m_vPosition = menu_model::RectCentre(m_aRect, 0.5f);
    model->SetPos(&m_vPosition);
    const tVect3 scale(m_fScale, m_fScale, m_fScale);
    model->SetScaleRel(&scale);
    const tVect3 angles(0.0f, m_fAngle, 0.0f);
    model->SetRotRelAngles(&angles);
}

void cMenuItemObject3D::SetAnimOnModel(cModel* model, const char* animation)
{
    if (!model || !animation || !*animation)
        return;
    // Parts are set one by one, and empty part slots are skipped.
    for (int i = 0; i < model->GetPartCount(); ++i)
        if (cModelPart* part = model->GetPart(i))
            part->SetAnim(animation);
}

int cMenuItemObject3D::OnOpen()
{
    // Forgetting the added model without giving it back lost one model a page open.
    ReleaseAddedModel();
    return 1;
}
