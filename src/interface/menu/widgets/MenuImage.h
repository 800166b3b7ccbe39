#pragma once
// A menu widget that shows one picture, chosen by game state: the selected
// region's map, a tournament's image, the weather or control scheme, a tackle tip.
//
// - With image records (the script's AddImage), an index link picks the record to
//   show from a game setting.
// - Without records, an image link hands over the address of a shader handle kept
//   in the game data; when the link refreshes, the old picture fades out over the
//   new one in 1.5 s, its alpha falling with the square of the time left.
// - A handle still -1 (not loaded) or a null address draws nothing in its place.
// - A click can act as the item's left, right, up or down key (SetImageDir).
// - The addresses the item keeps into its own records are carried over when the
//   records grow.

#include "engine/core/containers/List.h"
#include "interface/menu/items/MenuBaseItem.h"

struct tMenuImageRecord
{
    int32_t m_nShader;     // -1: none
    float m_aMapping[4];
};

class cMenuImage : public cMenuBaseItem
{
public:
    static constexpr float kFadeTime = 1.5f;

    cMenuImage();
    ~cMenuImage() override;

    void Update(float dt) override;
    void Draw() override;
    void Link(unsigned char id) override;
    void UpdateLink() override;
    int OnOpen() override;
    int OnClose() override;
    int OnMouseClick(float x, float y) override;
    int OnMouseMove(float x, float y) override;

    void AddImage(const char* shader, float u0, float v0, float u1, float v1);
    void ClearList();
    void SetImageDir(int direction) { m_nClickDir = direction; }
    // The item colour with its alpha scaled by the square of the level.
    uint32_t ColorFade(float level) const;

    int GetImageCount() const { return m_Images.GetCount(); }
    const tMenuImageRecord* GetImage(int index) const
    {
        return index >= 0 && index < m_Images.GetCount() ? m_Images.GetAt(index) : nullptr;
    }
    int GetCurrentIndex() const { return m_nCurrent; }
    void SetCurrentIndex(int index) { m_nCurrent = index; }
    const int32_t* GetCurrentImage() const { return m_pShader; }
    const int32_t* GetPreviousImage() const { return m_pnPrevImage; }
    float GetFadeTime() const { return m_fFadeTime; }
    float GetFadeLevel() const { return m_fFadeLevel; }

private:
    using cMenuBaseItem::DrawNormal;
    void DrawNormal();
    void DrawFaded();
    void UpdateFade(float dt);
    // Sets the current index from a setting, keeping the one before as the previous.
    void TakeIndex(int setting);
    int32_t* RecordHandle(int index);

protected:
    cList<tMenuImageRecord> m_Images;
    int32_t m_nCurrent = -1;
    int32_t m_nPrevious = -1;
    int32_t* m_pnPrevImage = nullptr;
    float m_fFadeTime = kFadeTime;
    float m_fFadeLevel = 0.0f;
    int32_t m_nClickDir = 0;
};
