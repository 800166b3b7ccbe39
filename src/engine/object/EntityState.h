#pragma once
// The replicated state of an entity: one plain 176-byte record, cleared as a
// whole and saved as one raw block, so its layout is fixed.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/math/Vector.h"

struct tEntityState
{
    int16_t m_nSlot;              // slot in the owning manager's table, -1 when none
    uint16_t m_wReserved2;
    // Bit 1: copied from the parent by the local server; bit 8: lit, lights its
    // model's lights and casts shadows; bit 0x10: drawn into its parent's shadow.
    uint16_t m_wFlags;
    uint16_t m_wModelIndex;       // given by the manager; 2047 for none
    tVect3 m_vOrigin;             // the position, or the zero vector while attached
    tVect3 m_vAngles;             // the angles, or the relative angles while attached
    tVect3 m_vAttachOffset;
    float m_afCustom[7];          // custom floats 1 to 6, then a seventh the dummy vehicle uses
    int16_t m_anCustom[4];        // custom shorts 1 to 4
    // Custom bytes 1 and 2; a game entity class keeps its class byte in byte 1
    // (16 boat, 17 angler, 20 lure), by which the cameras tell them apart.
    uint8_t m_abyCustom[2];
    uint8_t m_aReserved82[78];
    int16_t m_nParent;            // parent slot, -1 when not attached
    int8_t m_nParentTag;          // tag of the parent's model, -1 for its origin
    uint8_t m_bEntityType;        // the kind code constructors set: 4 a character the cheats act on
    // Bit 1: the angles follow the parent's tag; bit 2: the attachment offset applies.
    uint8_t m_bAttachFlags;
    uint8_t m_bReserved165;
    uint8_t m_aReserved166[3];
    uint8_t m_bLightMask;         // bit i lets light i of the model become a dynamic light
    uint8_t m_aReserved170[6];
};

static_assert(std::is_trivially_copyable_v<tEntityState>, "saved as one raw block");
static_assert(sizeof(tEntityState) == 176, "the saved record is 176 bytes");
static_assert(offsetof(tEntityState, m_nSlot) == 0);
static_assert(offsetof(tEntityState, m_wReserved2) == 2);
static_assert(offsetof(tEntityState, m_wFlags) == 4);
static_assert(offsetof(tEntityState, m_wModelIndex) == 6);
static_assert(offsetof(tEntityState, m_vOrigin) == 8);
static_assert(offsetof(tEntityState, m_vAngles) == 20);
static_assert(offsetof(tEntityState, m_vAttachOffset) == 32);
static_assert(offsetof(tEntityState, m_afCustom) == 44);
static_assert(offsetof(tEntityState, m_anCustom) == 72);
static_assert(offsetof(tEntityState, m_abyCustom) == 80);
static_assert(offsetof(tEntityState, m_aReserved82) == 82);
static_assert(offsetof(tEntityState, m_nParent) == 160);
static_assert(offsetof(tEntityState, m_nParentTag) == 162);
static_assert(offsetof(tEntityState, m_bEntityType) == 163);
static_assert(offsetof(tEntityState, m_bAttachFlags) == 164);
static_assert(offsetof(tEntityState, m_bReserved165) == 165);
static_assert(offsetof(tEntityState, m_aReserved166) == 166);
static_assert(offsetof(tEntityState, m_bLightMask) == 169);
static_assert(offsetof(tEntityState, m_aReserved170) == 170);
