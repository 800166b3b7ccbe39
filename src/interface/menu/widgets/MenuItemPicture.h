#pragma once
// A menu widget that shows a photo: pictures drawn over its rectangle and a small
// 3D scene over them, an angler holding a fish on the left-hand bone, lit and
// framed in the menu model view and kept inside the rectangle by near-plane
// quads of "modelMask" around it.
//
// - A picture link fills the elements; the models and shaders load through the
//   menus' reader, and "Loading photo..." shows until every element has loaded.
// - A link update that hands back the same photo costs a comparison and at most
//   one scale change; a changed photo keeps every loaded model, shader and pending
//   read whose pack reappears, so only new packs are read.
// - The first model element is the base; later ones hang on its "BipLHand" bone.
// - An element that cannot be made (no name, no such model or shader) says so once
//   and is not read again until the link replaces it.
// - Closing the page gives everything back.

#include "engine/core/containers/List.h"
#include "interface/menu/items/MenuBaseItem.h"
#include "interface/menudata/MenuLinks.h"

class cMenuItemPicture : public cMenuBaseItem
{
public:
    static constexpr const char* kHandBone = "BipLHand";
    static constexpr const char* kLoading = "Loading photo...";

    cMenuItemPicture();
    ~cMenuItemPicture() override;

    void Update(float dt) override;
    void Draw() override;
    void Link(unsigned char id) override;
    void UpdateLink() override;
    int OnClose() override;

    bool IsLoaded() const;
    const cList<tPictureElement>& GetElements() const { return m_Elements; }
    int GetMaskShader() const { return m_nMaskShader; }

    // The reader's completion of an element's read: owner is the picture.
    static int LoadCallback(const char* name, int success, void* owner, int task);

private:
    static bool IsLoaded(const tPictureElement& element);
    void UpdateLoad(bool force);
    void Relink();
    static void SetAnim(cModel* model, const char* anim);
    static cModel* GetBaseModel(cList<tPictureElement>& list, int* index);
    static void DettachModels(cList<tPictureElement>& list);
    tPictureElement* FindLoadedModel(const char* pack);
    int CompareLists(const cList<tPictureElement>& other, int* changed) const;
    void CopyList(cList<tPictureElement>& other);
    static void ClearRes(cList<tPictureElement>& list);
    void DrawImages();
    void DrawMask();
    void DrawModels();
    void SetDrawPosition(cModel* model, float scale);
    // The rectangle's height in viewport pixels of a view 640 pixels wide.
    float PictureHeight() const;

    cList<tPictureElement> m_Elements;
    int32_t m_nMaskShader = -1;
};
