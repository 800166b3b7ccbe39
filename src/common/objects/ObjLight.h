#pragma once
// The lights a map places as entities. What lights the world is a static light of
// the level (the light engine's); the entity finds it by its position, shows a
// small visual model with coronas, sends its data to the clients in its state
// record and saves itself with the game.
// - The ambient light only carries and saves its colour.
// - The point light is the base of the spot and the directional light.
// - A static light index restored from a save that the level does not hold, or
//   that names a light of another kind, counts as none (-1).

#include "common/objects/ObjBaseEntity.h"

class cBoneLightVisual;

class cObjLightAmbiental : public cObjBaseEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    cObjLightAmbiental() = default;
    ~cObjLightAmbiental() override = default;

    int HandleKey(const char* key, const char* value) override;
    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    void Draw() override {}
    void Update(float) override {}
    void Precache() override {}
    void Spawn() override {}
    void CheckPhysics() override {}

    uint32_t m_dwColor = 0xFF808080;
};

class cObjLightPointRadial : public cObjBaseEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    // The entity flag bits every light class keeps, set again by SetModel.
    static constexpr uint16_t LIGHT_RENDER_FLAGS = 0x0020 | 0x0100 | 0x0200 | 0x0800;
    // A static light this close on every axis is the entity's own.
    static constexpr float MATCH_DISTANCE = 0.01f;
    static constexpr int VISUAL_COUNT = 10;
    // The entity type code of the state record.
    static constexpr uint8_t TYPE_POINT = 1;

    cObjLightPointRadial();
    ~cObjLightPointRadial() override = default;

    int HandleKey(const char* key, const char* value) override;
    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    // The model only while the level draws its main view.
    void Draw() override;
    void DrawDebug() override {}
    void Precache() override {}
    void Spawn() override;
    void SetModel(const char* modelName) override;
    void UpdateAABB() override {}
    void CheckPhysics() override {}
    // The client's members from the state record; nothing on the server.
    void CustomDataChanged() override;

    virtual int GetStaticLightIndex() const { return m_nStaticLight; }
    // The light's box: the radius about the origin, grown by the model's box.
    virtual void GetLightBound(tAABB* box);
    virtual void WriteToModel();
    virtual void WriteToState();
    // The coronas' size relative to the radius.
    virtual float GetRadiusScale() const;
    // The kind of static light the entity stands for.
    virtual int GetStaticLightKind() const;

    // The model of a visual value, null for none.
    static const char* VisualModel(int visual);
    // "a r g b" with each component clamped to 0..255; 0 for a text that is not four numbers.
    static uint32_t ReadColour(const char* value);

    int32_t m_nStaticLight = -1;
    uint32_t m_dwColor = 0xFFFFFFFF;
    float m_fRadius = 1.0f;
    int32_t m_nCoronasType = 1;
    float m_fCoronasRadius = 0.14f;
    int32_t m_nOptions = 0;
    int32_t m_nVisual = 0;
    int32_t m_nSpawnFlags = 0;
    uint32_t m_dwReserved = 0;
    int32_t m_nMusquitos = 0;
    int32_t m_nOnAppearance = 0;
    int32_t m_nOffAppearance = 0;
    // The bounding box relative to the state record's origin.
    tVect3 m_avRelBound[2] = { tVect3(-0.2f, -0.2f, -0.2f), tVect3(0.2f, 0.2f, 0.2f) };

protected:
    // Bone 0 of the model when it is a visible light bone, else null.
    cBoneLightVisual* VisualBone() const;
    // The static light index, or -1 when the light engine holds no light of this kind there.
    int CheckedStaticLight(int index) const;
    // The radius about the state record's origin.
    tAABB RadiusBox() const;
    void BoundFromLight();
};

// A point light that faces its target when it spawns and carries the cone of its
// visible model. The cone's faces reach the clients cut to 8 bits.
class cObjLightPointSpot : public cObjLightPointRadial
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    static constexpr uint8_t TYPE_SPOT = 2;

    cObjLightPointSpot();
    ~cObjLightPointSpot() override = default;

    int HandleKey(const char* key, const char* value) override;
    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    // A dart along the static light's direction, the radius long, in the light's colour.
    void DrawDebug() override;
    void Spawn() override;
    void CustomDataChanged() override;
    // The model's box alone when there is a model.
    void GetLightBound(tAABB* box) override;
    void WriteToModel() override;
    void WriteToState() override;
    int GetStaticLightKind() const override;

    // The angles (degrees) that turn the light from the point to face the target.
    static void FacingAngles(const tVect3& from, const tVect3& target, tVect3* angles);

    float m_fHotSpot = 15.0f;
    float m_fFallOff = 30.0f;
    float m_fConeStart = 0.0f;
    float m_fConeEnd = 3.0f;
    float m_fConeRadiusStart = 0.25f;
    float m_fConeRadiusEnd = 1.5f;
    int32_t m_nConeFaces = 24;
};

// The map's sun or moon: its angles and colour come from the level's first static
// light, the server publishes them in config string 5 and the client's level
// draws the entity in its last drawing step.
class cObjLightDirectional : public cObjLightPointRadial
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    static constexpr int CONFIG_STRING = 5;
    // Far below anything a level holds.
    static constexpr float PARK_Y = -10000.0f;
    static constexpr uint16_t SUN_RENDER_FLAGS = 0x0020 | 0x0100 | 0x0200;

    cObjLightDirectional() = default;
    // Leaves the level's sun entry when it holds this entity.
    ~cObjLightDirectional() override;

    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    void Spawn() override;
    int GetStaticLightKind() const override;

    // Pitch and yaw (degrees) of a direction; roll 0.
    static tVect3 DirectionAngles(const tVect3& dir);

    tVect3 m_vUnused = g_vZero;

private:
    void SpawnServer();
    void SpawnClient();
};

cObjEntity* CreatecObjLightAmbiental();
cObjEntity* CreatecObjLightPointRadial();
cObjEntity* CreatecObjLightPointSpot();
cObjEntity* CreatecObjLightDirectional();
