/*
 * Turns level records to and from their byte form. For each record type one Fields template lists
 * the members in file order, and the same list serves the reader, which fills the record, and the
 * writer, which takes values from it. The BSP_RECORD_CODEC expansion near the end wraps those
 * lists as the Decode and Encode functions, so a list changed for one direction changes for both.
 * Records nested in others go through their own Fields, while patch caps and strips, which share
 * one struct but differ in the file, have separate helpers. The order and width of the calls are
 * the file format: members may move in the structs, but not here.
 */
#include "engine/world/bsp/BspRecords.h"

#include <type_traits>

#include "engine/core/debug/DebugSystem.h"

namespace {

// Each codec checks its own size: a field list and its DISK_SIZE disagreeing is a fault of this file.
template <class T>
struct cSizeCheck
{
    // The size at the start is remembered because the writer may already hold earlier records;
    // only the difference belongs to this one.
    cSizeCheck(cBspWriter& w) : m_Writer(w), m_nStart(w.Size()) {}
    // Runs when Encode returns, after the last field is written, so it measures the whole record
    // with its nested ones.
    ~cSizeCheck() { tassert(m_Writer.Size() - m_nStart == T::DISK_SIZE); }
    cBspWriter& m_Writer;
    size_t m_nStart;
};

// One field list per record, in the file's order, serves both directions: Io is the
// reader, which fills the record, or the writer, which reads it.
template <class Io, class T>
using tRecord = std::conditional_t<std::is_same_v<Io, cBspWriter>, const T&, T&>;

// A record that is opaque bytes alone, kept as read.
template <class Io, class T>
    requires(sizeof(std::remove_const_t<T>::m_abData) == std::remove_const_t<T>::DISK_SIZE)
void Fields(Io& io, T& v)
{
    // The constraint admits only types whose m_abData fills the entire DISK_SIZE, such as
    // tBspFogInfo; other records drop out of this overload and use their own list. On writing, T
    // is deduced as a const type, hence the remove_const_t in the constraint.
    io.Bytes(v.m_abData, sizeof v.m_abData);
}

// Io is deduced from the first argument alone. The second then becomes a const reference for the
// writer and a plain one for the reader, and the record's type picks the overload.
template <class Io>
void Fields(Io& io, tRecord<Io, tBspInfo> v)
{
    // The widths must add up to DISK_SIZE: 2 + 6 + six words make 32, the text 72, six more words
    // 96, then 16, 4 and 32 bytes give 148.
    io.U16(v.m_wVersion);
    io.Bytes(v.m_abOpaque0, sizeof v.m_abOpaque0);
    io.I32(v.m_nMerge);
    io.I32(v.m_nTJunc);
    io.I32(v.m_nFlood);
    io.I32(v.m_nFullVis);
    io.I32(v.m_nLightSamples);
    io.I32(v.m_nOnlyEnts);
    io.Text(v.m_szComputer, sizeof v.m_szComputer);
    io.I32(v.m_nBspTime);
    io.I32(v.m_nVisTime);
    io.I32(v.m_nLightTime);
    io.I32(v.m_nPathTime);
    io.I32(v.m_nEaxTime);
    io.I32(v.m_nOnlyShaders);
    io.Bytes(v.m_abOpaque1, sizeof v.m_abOpaque1);
    io.U32(v.m_dwPortalFileId);
    io.Bytes(v.m_abOpaque2, sizeof v.m_abOpaque2);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspPlane> v)
{
    io.Vec3(v.m_vNormal);
    io.F32(v.m_fDist);
    io.U16(v.m_wType);
    // Read as stored; BspSignBits is what derives this value from the normal.
    io.U16(v.m_wSignBits);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspNode> v)
{
    io.U16(v.m_wPlane);
    io.U16(v.m_wParent);
    io.I16(v.m_nFront);
    io.I16(v.m_nBack);
    io.Bounds(v.m_Bounds);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspLeaf> v)
{
    io.U16(v.m_wNumSurfs);
    io.U16(v.m_wNumBrushGroups);
    io.U16(v.m_wNumPatches);
    io.U16(v.m_wNumModels);
    io.U16(v.m_wNumInvBrushes);
    io.U16(v.m_wNumPortals);
    io.U16(v.m_wNumWaterEnts);
    io.U16(v.m_wFlags);
    io.I32(v.m_nFirstSurf);
    io.U16(v.m_wFirstBrushGroup);
    io.U16(v.m_wParent);
    // Each slot takes four bytes in the file whatever a pointer's size in memory: 24 bytes before,
    // 16 here and 40 after make the leaf's 80. This is why the struct can't be copied to or from
    // the file as one block.
    io.Pointers(v.m_pPortals, v.m_pPatches, v.m_pModels, v.m_pInvBrushes);
    io.U32(v.m_dwDrawMark);
    io.I32(v.m_anFirstLink[0]);
    io.I32(v.m_anFirstLink[1]);
    io.Bounds(v.m_Bounds);
    io.U16(v.m_wContent);
    io.U16(v.m_wZone);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspVertex> v)
{
    io.Vec3(v.m_vPos);
    io.Vec3(v.m_vNormal);
    io.F32(v.m_fU);
    io.F32(v.m_fV);
    io.F32(v.m_fLU);
    io.F32(v.m_fLV);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspSurf> v)
{
    io.U32(v.m_dwPlane);
    io.U32(v.m_dwFlags);
    io.Bounds(v.m_Bounds);
    io.I32(v.m_nDrawPos);
    io.I32(v.m_nNumVerts);
    io.U16(v.m_wNumIndexes);
    io.U16(v.m_wFirstDecal);
    io.Pointers(v.m_pVerts, v.m_pIndexes);
    io.U32(v.m_dwDrawMark);
    io.I32(v.m_nShader);
    io.I32(v.m_nLightmap);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspSurfInfo> v)
{
    io.U32(v.m_dwZero);
    io.I16(v.m_nShader);
    io.U16(v.m_wOpaque);
    io.I32(v.m_nLightSample);
    io.U16(v.m_wLightFrames);
    io.U8(v.m_bCurFrame);
    io.U8(v.m_bWantFrame);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspBrush> v)
{
    io.I32(v.m_nFirstSide);
    io.I32(v.m_nNumSides);
    io.U32(v.m_dwContents);
    io.U32(v.m_dwDrawMark);
    io.Bounds(v.m_Bounds);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspBrushSide> v)
{
    io.I32(v.m_nPlane);
    io.I32(v.m_nSurf);
    io.I32(v.m_nTexVec);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspBrushGroup> v)
{
    io.U16(v.m_wFirstBrush);
    io.U16(v.m_wNumBrushes);
    io.U32(v.m_dwOpaque);
    io.U32(v.m_dwDrawMark);
    io.Bounds(v.m_Bounds);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspInvBrush> v)
{
    io.U32(v.m_dwContents);
    io.I32(v.m_nNumPlanes);
    io.Pointers(v.m_pPlanes);
    io.U32(v.m_dwStamp);
    io.Bounds(v.m_Bounds);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspPortal> v)
{
    io.U16(v.m_awLeafs[0]);
    io.U16(v.m_awLeafs[1]);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspShader> v)
{
    io.Text(v.m_szName, sizeof v.m_szName);
    io.I32(v.m_nIndex);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspPatchAttr> v)
{
    // The reference matters: the reader stores into the array through it, and for the writer it
    // turns const with the record.
    for (auto& n : v.m_anNormal)
        io.I8(n);
    io.U8(v.m_bPad);
    io.U16(v.m_wU);
    io.U16(v.m_wV);
    io.U16(v.m_wLU);
    io.U16(v.m_wLV);
}

// Named apart from Fields because tBspPatchPart has two file forms. In a strip the second word is
// a pointer slot; in a cap it is a value, handled by CapWord.
template <class Io>
void StripFields(Io& io, tRecord<Io, tBspPatchPart> v)
{
    io.I32(v.m_nSurf);
    io.Pointers(v.m_pAttrs);
}

// A cap's word is kept as read. Written, a cap that exists keeps its word, a cap made in
// memory stands as 1, and a missing cap as 0.
void CapWord(cBspReader& r, tBspPatchPart& cap)
{
    cap.m_dwStored = r.U32();
    // Stays null until attributes are attached. The word just read tells whether the cap exists,
    // so it must be looked at before the record is written again: CapWord for the writer goes by
    // the pointer.
    cap.m_pAttrs = nullptr;
}

void CapWord(cBspWriter& w, const tBspPatchPart& cap)
{
    // The pointer decides, not the stored word: with attributes a stored 7 is written as 7 and a
    // stored 0 as 1; without attributes even a stored 7 becomes 0.
    w.U32(cap.m_pAttrs ? (cap.m_dwStored ? cap.m_dwStored : 1u) : 0u);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspBezier> v)
{
    io.U16(v.m_wNumSurfs);
    io.U16(v.m_wWidth);
    io.I32(v.m_nFirstSurf);
    io.U32(v.m_dwFlags);
    io.U32(v.m_dwMask);
    io.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
    io.U32(v.m_dwDrawMark);
    io.U32(v.m_dwStamp);
    for (auto& cap : v.m_aCaps) {
        io.I32(cap.m_nSurf);
        // The overload follows Io, so this one call reads or writes. Each cap takes eight bytes,
        // its surface and its word.
        CapWord(io, cap);
    }
    io.I32(v.m_nNumStrips);
    io.Pointers(v.m_pStrips);
    io.Vec3(v.m_avCapCentre[0]);
    io.Vec3(v.m_avCapCentre[1]);
    io.Pointers(v.m_pPoints, v.m_pErrors);
    io.Bounds(v.m_Bounds);
    io.F32(v.m_fValidLow);
    io.F32(v.m_fValidHigh);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspModelName> v)
{
    io.Text(v.m_szName, sizeof v.m_szName);
    io.I32(v.m_nTreeLevel);
    io.F32(v.m_fSway);
    io.F32(v.m_fMaxBend);
    io.F32(v.m_fBendTime);
    io.F32(v.m_fCTBSize);
    io.U32(v.m_dwFlags);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspStaticModel> v)
{
    io.U8(v.m_bName);
    io.U8(v.m_bCTBClass);
    io.U16(v.m_wBush);
    io.Pointers(v.m_pInstance);
    io.U32(v.m_dwDrawMark);
    io.U32(v.m_dwStamp);
    io.I32(v.m_anCTBCentre[0]);
    io.I32(v.m_anCTBCentre[1]);
    io.I32(v.m_anCTBCentre[2]);
    io.I32(v.m_nCTBNegRadius2);
    io.Bounds(v.m_Bounds);
    io.U32(v.m_dwFlags);
    io.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspModelPlacement> v)
{
    io.Vec3(v.m_vPos);
    io.Vec3(v.m_vAngles);
    io.Vec3(v.m_vScale);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspBrushModel> v)
{
    io.Text(v.m_szName, sizeof v.m_szName);
    io.I32(v.m_nValue);
    io.I32(v.m_nNumHulls);
    io.Pointers(v.m_pHulls);
    io.I32(v.m_nNumMeshes);
    io.Pointers(v.m_pMeshes);
    io.Vec3(v.m_vOrigin);
    for (auto& f : v.m_afRot)
        io.F32(f);
    io.Bounds(v.m_Bounds);
    for (auto& axis : v.m_avAxes)
        io.Vec3(axis);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspBrushModelHull> v)
{
    io.I32(v.m_nNumFaces);
    io.Pointers(v.m_pFaces);
    io.U32(v.m_dwFlags);
    io.Vec3(v.m_vCentre);
    for (auto& axis : v.m_avAxes)
        io.Vec3(axis);
    io.Vec3(v.m_vHalf);
    io.Bounds(v.m_Bounds);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspBrushModelFace> v)
{
    io.Vec3(v.m_vNormal);
    io.F32(v.m_fDist);
    io.U16(v.m_wType);
    io.U16(v.m_wSignBits);
    io.I32(v.m_nShader);
    io.I32(v.m_nNumPoints);
    io.Pointers(v.m_pPoints, v.m_pExtras);
    io.Vec3(v.m_vS);
    io.Vec3(v.m_vT);
    io.F32(v.m_fSOffset);
    io.F32(v.m_fTOffset);
    io.Vec3(v.m_vWorldNormal);
    io.F32(v.m_fWorldDist);
    io.U32(v.m_dwCopied);
    io.I32(v.m_nFirstDecal);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspMeshVertex> v)
{
    io.Vec3(v.m_vPos);
    io.Vec3(v.m_vNormal);
    io.F32(v.m_fU);
    io.F32(v.m_fV);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspBrushModelMesh> v)
{
    io.U16(v.m_wShader);
    io.U16(v.m_wKind);
    io.U16(v.m_wNumVerts);
    io.U16(v.m_wNumIndexes);
    // Only the slots are handled here. m_wKind, read above, tells which vertex record m_pVerts
    // points at, so the vertices can't be decoded before this record.
    io.Pointers(v.m_pVerts, v.m_pIndexes);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspZone> v)
{
    io.U32(v.m_dwOpaque);
    io.U16(v.m_wNumList);
    io.U16(v.m_wOpaque);
    io.Pointers(v.m_pList);
    io.U32(v.m_dwDrawMark);
    io.Bounds(v.m_Bounds);
    io.U16(v.m_wValue);
    io.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspZoneLeaf> v)
{
    io.I16(v.m_nLeaf);
    io.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspZonePortal> v)
{
    io.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
    io.U32(v.m_dwState);
    io.U32(v.m_dwDrawMark);
    for (auto& corner : v.m_avCorners)
        io.Vec3(corner);
    io.Bounds(v.m_Bounds);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspDrawZone> v)
{
    io.U32(v.m_dwOpaque);
    io.U32(v.m_dwDrawMark);
    io.Bounds(v.m_Bounds);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspTexVecs> v)
{
    io.Vec3(v.m_vS);
    io.Vec3(v.m_vT);
    io.F32(v.m_fSOffset);
    io.F32(v.m_fTOffset);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspFogGroup> v)
{
    io.Bytes(v.m_abOpaque0, sizeof v.m_abOpaque0);
    io.U16(v.m_wNumList);
    io.Pointers(v.m_pList);
    io.Bytes(v.m_abOpaque1, sizeof v.m_abOpaque1);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspFog> v)
{
    io.U32(v.m_dwColour);
    io.F32(v.m_fStart);
    io.F32(v.m_fEnd);
    io.U32(v.m_dwEnabled);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspSkyInfo> v)
{
    io.U32(v.m_dwSkyMesh);
    io.U32(v.m_dwHalfSky);
    io.U32(v.m_dwNoBottom);
    io.F32(v.m_fHeightScale);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspSkyCell> v)
{
    // Each corner goes through the tBspVertex list, so a change there also resizes this cell, the
    // sky face and the rain streak. Here 4 x 40 + 12 + 4 gives 176.
    for (auto& corner : v.m_aCorners)
        Fields(io, corner);
    io.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
    io.U32(v.m_dwDrawMark);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspSkyFace> v)
{
    io.Text(v.m_szShader, sizeof v.m_szShader);
    io.I32(v.m_nShader);
    // The 64 cells follow the 40 bytes of name and shader without gaps: 40 + 64 x 176 = 11304.
    for (auto& cell : v.m_aCells)
        Fields(io, cell);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspLightSample> v)
{
    io.I32(v.m_nLightmap);
    io.F32(v.m_fU);
    io.F32(v.m_fV);
    io.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
    io.Vec3(v.m_vOrigin);
    io.Vec3(v.m_vS);
    io.Vec3(v.m_vT);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspDebugLine> v)
{
    io.Vec3(v.m_vA);
    io.Vec3(v.m_vB);
    io.U32(v.m_dwColour);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspDebugTri> v)
{
    for (auto& corner : v.m_avCorners)
        io.Vec3(corner);
    io.U32(v.m_dwColour);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspDebugBox> v)
{
    io.Vec3(v.m_vMins);
    io.Vec3(v.m_vMaxs);
    io.U32(v.m_dwColour);
}

template <class Io>
void Fields(Io& io, tRecord<Io, tBspRainStreak> v)
{
    Fields(io, v.m_Upper);
    Fields(io, v.m_Lower);
    io.U32(v.m_dwFrame);
    io.F32(v.m_fSplashTime);
    io.U8(v.m_bFlags);
    io.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
    io.I32(v.m_nSurf);
}

} // namespace

// The check is declared before Fields is called and so is destroyed after it. Decode has no such
// check, but as it walks the same list, a wrong width shows up when the record is encoded.
#define BSP_RECORD_CODEC(T)                     \
    void Decode(cBspReader& r, T& record)       \
    {                                           \
        Fields(r, record);                      \
    }                                           \
    void Encode(cBspWriter& w, const T& record) \
    {                                           \
        cSizeCheck<T> check(w);                 \
        Fields(w, record);                      \
    }
// A type added to BSP_RECORD_TYPES needs a Fields overload above this line, or the expansion
// doesn't compile.
BSP_RECORD_TYPES(BSP_RECORD_CODEC)
#undef BSP_RECORD_CODEC

// A strip's word in the file is not kept: the strip's attributes always follow.
void DecodeStrip(cBspReader& r, tBspPatchPart& strip)
{
    // StripFields leaves this member alone, so without the reset a reused strip would keep its old
    // value.
    strip.m_dwStored = 0;
    StripFields(r, strip);
}

void EncodeStrip(cBspWriter& w, const tBspPatchPart& strip)
{
    // Writes the surface and a zero slot, the eight bytes of STRIP_DISK_SIZE. No cSizeCheck runs
    // here, as tBspPatchPart has no DISK_SIZE.
    StripFields(w, strip);
}

uint16_t BspSignBits(const tVect3& normal)
{
    uint16_t bits = 0;
    // The normal (-1, 0, -0.5) sets bits 0 and 2 and gives 5. The comparison is strict, so zero,
    // negative zero and a component that is not a number leave their bit clear.
    for (int i = 0; i < 3; ++i)
        if (normal[i] < 0.0f)
            bits |= uint16_t(1 << i);
    return bits;
}
