/*
 * Builds a photo from a linked list of image and model elements, loads them in the background and
 * draws them as one scene. UpdateLink fetches a fresh list and either keeps the present elements
 * or replaces them through CopyList; UpdateLoad queues the reads, and LoadCallback turns each
 * finished read into a shader or model. Relink hangs the later models on the first one, and
 * DettachModels undoes this before elements are released or change hands. Draw depends on its
 * order: images, mask, flush, then models.
 */
#include "interface/menu/widgets/MenuItemPicture.h"

#include <strings.h>

#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/render/front/Render.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/core/FontMod.h"
#include "game/base/core/MenuAsyncReader.h"
#include "game/base/core/ModChannels.h"
#include "game/base/module/ModHelpers.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/items/MenuReplicators.h"
#include "interface/menu/widgets/MenuModelView.h"
#include "interface/menudata/PictureLinks.h"

namespace {

bool RegisterPicture()
{
    auto* record = new tMenuReplicator;
    record->m_CreateFunc = "CreateItem";
    record->m_nType = MENU_ITEM_PICTURE;
    record->m_Description = "Menu Item Picture";
    record->m_pPrev = cMenuReplicators::AddMenuItemReplicator(record, MENU_BASE_ITEM);
    record->m_nBaseType = MENU_BASE_ITEM;
    return RegisterMenuItemCreator(MENU_ITEM_PICTURE, [] {
        return std::unique_ptr<cMenuBaseItem>(std::make_unique<cMenuItemPicture>());
    });
}

[[maybe_unused]] const bool s_bRegistered = RegisterPicture();

// Ignores case. A null matches nothing, not even another null.
bool Same(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

void ScaleModel(cModel* model, float scale)
{
    const tVect3 scaled(scale, scale, scale);
    model->SetScaleRel(&scaled);
}

} // namespace

cMenuItemPicture::cMenuItemPicture() : m_Elements(2, 2)
{
    // Held for the widget's whole life: OnClose releases the elements but not this shader. At -1
    // DrawMask draws nothing.
    m_nMaskShader = g_pShaderManager ? g_pShaderManager->LoadShader("modelMask") : -1;
}

cMenuItemPicture::~cMenuItemPicture()
{
    SafeDeleteShader(&m_nMaskShader);
    ClearRes(m_Elements);
}

bool cMenuItemPicture::IsLoaded(const tPictureElement& element)
{
    return element.m_byKind == tPictureElement::IMAGE ? element.m_nShader != -1 : element.m_pModel != nullptr;
}

// An empty list counts as loaded, so a picture without elements shows no loading text.
bool cMenuItemPicture::IsLoaded() const
{
    for (int i = 0; i < m_Elements.GetCount(); ++i)
        if (!IsLoaded(*m_Elements.GetAt(i)))
            return false;
    return true;
}

void cMenuItemPicture::Update(float dt)
{
    // Unforced, this costs only the loaded check once everything has arrived; until then it queues
    // reads for elements that have none pending.
    UpdateLoad(false);
    cMenuBaseItem::Update(dt);
}

void cMenuItemPicture::Link(unsigned char id)
{
    m_byLinkId = id;
    BindMenuLink(LINK_FAMILY_PICTURE, id, m_byLinkKind, m_pfnLink);
}

void cMenuItemPicture::UpdateLink()
{
    guard(cMenuItemPicture::UpdateLink);
    if (m_byLinkKind != LINK_KIND_PICTURE || !m_pfnLink)
        return;
    cList<tPictureElement> fresh(16, 16);
    int changed = -1;
    reinterpret_cast<tPictureLink>(m_pfnLink)(&fresh);
    // With equal lists the present elements stay, and at most one scale is taken from the fresh
    // list, which is then released. Otherwise CopyList takes over the fresh elements, so they must
    // not be released here.
    if (CompareLists(fresh, &changed)) {
        if (changed != -1)
            m_Elements.GetAt(changed)->m_fScale = fresh.GetAt(changed)->m_fScale;
        ClearRes(fresh);
    } else {
        CopyList(fresh);
    }
    // Forced, so that scales are applied again even when every element is already loaded.
    UpdateLoad(true);
    Relink();
    unguard;
}

int cMenuItemPicture::OnClose()
{
    ClearRes(m_Elements);
    return 1;
}

// Returns 1 when names and animations match in order. A differing scale does not break the match;
// its index goes to changed, and a later one overwrites an earlier one. Empty lists never match,
// so the first fill goes through CopyList.
int cMenuItemPicture::CompareLists(const cList<tPictureElement>& other, int* changed) const
{
    const int count = m_Elements.GetCount();
    if (count != other.GetCount() || count == 0)
        return 0;
    for (int i = 0; i < count; ++i) {
        const tPictureElement& mine = *m_Elements.GetAt(i);
        const tPictureElement& theirs = *other.GetAt(i);
        if (!Same(mine.m_pszName, theirs.m_pszName) || !Same(mine.m_pszAnim, theirs.m_pszAnim))
            return 0;
        if (mine.m_fScale != theirs.m_fScale)
            *changed = i;
    }
    return 1;
}

// Matches on the pack name alone, so the element found may still be waiting for its read.
tPictureElement* cMenuItemPicture::FindLoadedModel(const char* pack)
{
    if (!pack || !*pack)
        return nullptr;
    for (int i = 0; i < m_Elements.GetCount(); ++i) {
        tPictureElement& old = *m_Elements.GetAt(i);
        if (old.m_pszPack && *old.m_pszPack && Same(old.m_pszPack, pack))
            return &old;
    }
    return nullptr;
}

void cMenuItemPicture::CopyList(cList<tPictureElement>& other)
{
    // Carried models must come off the old base first, because Relink attaches only models without
    // a parent and the new list may have another base.
    DettachModels(m_Elements);
    for (int i = 0; i < other.GetCount(); ++i) {
        tPictureElement& fresh = *other.GetAt(i);
        if (tPictureElement* old = FindLoadedModel(fresh.m_pszPack)) {
            fresh.m_pModel = old->m_pModel;
            fresh.m_nTask = old->m_nTask;
            fresh.m_nShader = old->m_nShader;
            // The old element gives up its handles, so that ClearRes below cannot release what the
            // fresh element now holds.
            old->m_pModel = nullptr;
            old->m_nShader = -1;
            old->m_nTask = -1;
        }
    }
    ClearRes(m_Elements);
    for (int i = 0; i < other.GetCount(); ++i)
        m_Elements.Add(*other.GetAt(i));
    // The strings now belong to the item's elements.
    other.Reset();
}

void cMenuItemPicture::ClearRes(cList<tPictureElement>& list)
{
    // The attached models go back on their own, not with the base they hang on.
    DettachModels(list);
    ClearPictureElements(&list);
}

void cMenuItemPicture::UpdateLoad(bool force)
{
    // A forced pass goes on even when all is loaded, because it also rescales the models.
    if (IsLoaded() && !force)
        return;
    cMenuAsyncReader* reader = g_pMenuAsyncReader;
    for (int i = 0; i < m_Elements.GetCount(); ++i) {
        tPictureElement& element = *m_Elements.GetAt(i);
        // Four conditions keep a read from being queued twice or in vain: the element is not
        // loaded, has not been reported, there is a reader, and its task is no longer pending.
        if (!IsLoaded(element) && !element.m_byWarned && reader && !reader->HasTask(element.m_nTask)) {
            if (!element.m_pszPack || !*element.m_pszPack) {
                element.m_byWarned = 1;
                Printf(CH_MOD_GAME, "Menu picture: element %d has nothing to read\n", i);
                continue;
            }
            reader->AddAsyncTask(element.m_pszPack, LoadCallback, nullptr, 0, this, nullptr, &element.m_nTask, nullptr);
        }
        // The callback may have run inside AddAsyncTask and moved nothing: the list is stable here.
        if (element.m_byKind == tPictureElement::MODEL && element.m_pModel && force)
            ScaleModel(element.m_pModel, element.m_fScale);
    }
}

// Finds the elements by task number and makes their shader or model. The success argument is
// ignored; whether the element is loaded afterwards decides. A model also needs a non-empty
// animation name, without which it is not made and is reported.
int cMenuItemPicture::LoadCallback(const char*, int, void* owner, int task)
{
    guard(cMenuItemPicture::LoadCallback);
    auto* picture = static_cast<cMenuItemPicture*>(owner);
    if (!picture)
        return 0;
    cList<tPictureElement>& elements = picture->m_Elements;
    for (int i = 0; i < elements.GetCount(); ++i) {
        tPictureElement& element = *elements.GetAt(i);
        if (element.m_nTask != task)
            continue;
        if (element.m_byKind == tPictureElement::IMAGE && element.m_pszName && g_pShaderManager) {
            element.m_nShader = g_pShaderManager->LoadShader(element.m_pszName);
        } else if (element.m_byKind == tPictureElement::MODEL && element.m_pszName && element.m_pszAnim
                   && *element.m_pszAnim && g_pModelManager) {
            element.m_pModel = g_pModelManager->GetModel(element.m_pszName, 4);
            picture->Relink();
        }
        // A missing model or shader would be read again every update; it says so once and waits for a new link.
        if (!IsLoaded(element) && !element.m_byWarned) {
            element.m_byWarned = 1;
            Printf(CH_MOD_GAME, "Menu picture: cannot make \"%s\"\n", element.m_pszName ? element.m_pszName : "");
        }
    }
    // The first loaded model is passed over, since DrawModels sets the base scale at each draw.
    // With an angler at 0 and a fish at 1, the fish's read scales only the fish.
    bool first = true;
    for (int i = 0; i < elements.GetCount(); ++i) {
        tPictureElement& element = *elements.GetAt(i);
        if (!element.m_pModel)
            continue;
        if (!first && element.m_nTask == task)
            ScaleModel(element.m_pModel, element.m_fScale);
        first = false;
    }
    return 0;
    unguard;
}

// The index names the first model element even while its model is still null, and is -1 only when
// the list has no model element.
cModel* cMenuItemPicture::GetBaseModel(cList<tPictureElement>& list, int* index)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i)->m_byKind == tPictureElement::MODEL) {
            *index = i;
            return list.GetAt(i)->m_pModel;
        }
    *index = -1;
    return nullptr;
}

// Does nothing until the base model exists, so a model that arrives earlier waits for the base's
// own callback to attach it. Repeated calls do not attach a model twice, thanks to the parent
// test.
void cMenuItemPicture::Relink()
{
    int base = -1;
    cModel* model = GetBaseModel(m_Elements, &base);
    if (!model)
        return;
    SetAnim(model, m_Elements.GetAt(base)->m_pszAnim);
    for (int i = base + 1; i < m_Elements.GetCount(); ++i) {
        tPictureElement& element = *m_Elements.GetAt(i);
        if (element.m_byKind != tPictureElement::MODEL || !element.m_pModel)
            continue;
        if (!element.m_pModel->m_pParent)
            model->AttachModel(element.m_pModel, kHandBone);
        SetAnim(element.m_pModel, element.m_pszAnim);
    }
}

void cMenuItemPicture::DettachModels(cList<tPictureElement>& list)
{
    int base = -1;
    cModel* model = GetBaseModel(list, &base);
    if (!model)
        return;
    for (int i = list.GetCount() - 1; i > base; --i) {
        tPictureElement& element = *list.GetAt(i);
        if (element.m_byKind == tPictureElement::MODEL && element.m_pModel)
            model->DettachModel(element.m_pModel);
    }
}

void cMenuItemPicture::SetAnim(cModel* model, const char* anim)
{
    for (int i = model->GetPartCount() - 1; i >= 0; --i)
        if (cModelPart* part = model->GetPart(i))
            part->SetAnim(anim);
    // One step of a second moves the model into its pose. Nothing else in this class advances the
    // models, so the photo stands still.
    model->Update(1.0f);
}

float cMenuItemPicture::PictureHeight() const
{
    // The model camera's field spans the view's width, so a model's size on screen follows the
    // width: measured in the view's own pixels the angler grew with the window out of the frame.
    const float height = menu_model::ViewHeight();
    // In a 1280 by 960 view, a rectangle from 120 to 360 gives 720 - 240 = 480 pixels, then 480 *
    // 640 / 1280 = 240. A zero width skips the division.
    const float pixels = height * m_aRect[3] / 480.0f - height * m_aRect[1] / 480.0f;
    const float width = menu_model::ViewWidth();
    return width > 0.0f ? pixels * 640.0f / width : pixels;
}

void cMenuItemPicture::Draw()
{
    guard(cMenuItemPicture::Draw);
    if (g_pRender)
        g_pRender->Clear(2, 1.0f, 0, 0);
    if (!IsLoaded()) {
        PrintStrA(m_aRect, kLoading, 0.8f, 0xFFFFFFFF, TEXT_ALIGN_CENTER_Y_CENTER_X, 0);
        return;
    }
    DrawImages();
    DrawMask();
    // The mask must be in the depth buffer before the models draw.
    if (g_pRender)
        g_pRender->Flush();
    DrawModels();
    cMenuBaseItem::Draw();
    unguard;
}

void cMenuItemPicture::DrawImages()
{
    static constexpr float kWhole[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
    for (int i = 0; i < m_Elements.GetCount(); ++i) {
        const tPictureElement& element = *m_Elements.GetAt(i);
        if (element.m_byKind == tPictureElement::IMAGE)
            DrawSpriteMod(m_aRect, kWhole, element.m_nShader, 0xFFFFFFFF);
    }
}

void cMenuItemPicture::DrawMask()
{
    if (m_nMaskShader == -1)
        return;
    const float L = m_aRect[0], T = m_aRect[1], R = m_aRect[2], B = m_aRect[3];
    // Four strips surround the rectangle without overlapping. For 100, 50, 500, 400 they are the
    // left 100 at full height, the top 50 and bottom 80 from x = 100 on, and the right 140 between
    // y = 50 and 400.
    const float quads[4][4] = { { 0.0f, 0.0f, L, 480.0f }, { L, 0.0f, 640.0f, T }, { L, B, 640.0f, 480.0f },
                                { R, T, 640.0f, B } };
    for (const auto& quad : quads)
        DrawZNearSprite(quad[0], quad[1], quad[2], quad[3], m_nMaskShader, 0x00FFFFFF);
}

void cMenuItemPicture::DrawModels()
{
    menu_model::SetModelLight();
    menu_model::SetModelCamera();
    int base = -1;
    cModel* model = GetBaseModel(m_Elements, &base);
    if (!model)
        return;
    tPictureElement& element = *m_Elements.GetAt(base);
    // Overwrites the scale from the link at each draw. A height of 240 gives 0.024.
    element.m_fScale = PictureHeight() * 0.0001f;
    SetDrawPosition(model, element.m_fScale);
    model->Draw();
}

void cMenuItemPicture::SetDrawPosition(cModel* model, float scale)
{
    if (!model)
        return;
    menu_model::SetNarrowField();
    tVect3 point = menu_model::RectCentre(m_aRect, 0.5f);
    // Lowers the model in proportion to the picture, by 0.0324 for a height of 240.
    point.y -= PictureHeight() * 0.000135f;
    model->SetPos(&point);
    ScaleModel(model, scale);
    // The angler faces the camera with the catch in his hand, not his back to it.
    const tVect3 angles(0.0f, 180.0f, 0.0f);
    model->SetRotRelAngles(&angles);
}
