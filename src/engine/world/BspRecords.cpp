/*
 * Translates the level's records between their packed file form and the structs in memory, with a
 * Decode and an Encode for each type that must list the same fields in the same order. Going field
 * by field keeps struct padding and the machine's pointer width out of the file. Pointer slots
 * take four bytes on reading and are skipped, and the member becomes null; the arrays behind them
 * are not read here, so a count can be nonzero while its pointer is null. Decoders neither test
 * the reader's state nor check indices and counts, so callers do both, as cBspRain::Load does.
 */
#include "engine/world/BspRecords.h"

#include "engine/core/debug/DebugSystem.h"

namespace {

// Each codec checks its own size: a codec and its DISK_SIZE disagreeing is a fault of this file.
template <class T>
struct cSizeCheck
{
    // Must be constructed before the encoder's first write, since the size recorded here is the
    // base of the measurement.
    cSizeCheck(cBspWriter& w) : m_Writer(w), m_nStart(w.Size()) {}
    // Runs when the encoder's scope closes, after its last write. Each check counts from its own
    // start, so a record can encode others inside it and both sizes are still verified.
    ~cSizeCheck() { tassert(m_Writer.Size() - m_nStart == T::DISK_SIZE); }
    cBspWriter& m_Writer;
    size_t m_nStart;
};

} // namespace

// Bit i is set when component i is below zero: (-0.5, 0, -2) gives 1 + 4 = 5. Zero, negative zero
// and NaN leave their bit clear.
uint16_t BspSignBits(const tVect3& normal)
{
    uint16_t bits = 0;
    for (int i = 0; i < 3; ++i)
        if (normal[i] < 0.0f)
            bits |= uint16_t(1 << i);
    return bits;
}

void Decode(cBspReader& r, tBspInfo& v)
{
    v.m_wVersion = r.U16();
    // Opaque blocks are carried byte for byte, so a record that is loaded and saved keeps content
    // this code does not interpret.
    r.Bytes(v.m_abOpaque0, sizeof v.m_abOpaque0);
    v.m_nMerge = r.I32();
    v.m_nTJunc = r.I32();
    v.m_nFlood = r.I32();
    v.m_nFullVis = r.I32();
    v.m_nLightSamples = r.I32();
    v.m_nOnlyEnts = r.I32();
    r.Text(v.m_szComputer, sizeof v.m_szComputer);
    v.m_nBspTime = r.I32();
    v.m_nVisTime = r.I32();
    v.m_nLightTime = r.I32();
    v.m_nPathTime = r.I32();
    v.m_nEaxTime = r.I32();
    v.m_nOnlyShaders = r.I32();
    r.Bytes(v.m_abOpaque1, sizeof v.m_abOpaque1);
    v.m_dwPortalFileId = r.U32();
    r.Bytes(v.m_abOpaque2, sizeof v.m_abOpaque2);
}

void Encode(cBspWriter& w, const tBspInfo& v)
{
    cSizeCheck<tBspInfo> check(w);
    w.U16(v.m_wVersion);
    w.Bytes(v.m_abOpaque0, sizeof v.m_abOpaque0);
    // The order of this list is the order in the file. It must follow the reads in Decode, and
    // swapping two entries would pass the size check unnoticed because all are 32-bit.
    for (int32_t value : { v.m_nMerge, v.m_nTJunc, v.m_nFlood, v.m_nFullVis, v.m_nLightSamples, v.m_nOnlyEnts })
        w.I32(value);
    // The whole buffer is written, including whatever follows the terminator, because the field
    // has a fixed width in the file.
    w.Bytes(v.m_szComputer, sizeof v.m_szComputer);
    for (int32_t value : { v.m_nBspTime, v.m_nVisTime, v.m_nLightTime, v.m_nPathTime, v.m_nEaxTime, v.m_nOnlyShaders })
        w.I32(value);
    w.Bytes(v.m_abOpaque1, sizeof v.m_abOpaque1);
    w.U32(v.m_dwPortalFileId);
    w.Bytes(v.m_abOpaque2, sizeof v.m_abOpaque2);
}

// The sign bits are taken as stored and not recomputed with BspSignBits. Code that changes a
// normal in memory has to refresh them itself, or Encode writes the old bits.
void Decode(cBspReader& r, tBspPlane& v)
{
    v.m_vNormal = r.Vec3();
    v.m_fDist = r.F32();
    v.m_wType = r.U16();
    v.m_wSignBits = r.U16();
}

void Encode(cBspWriter& w, const tBspPlane& v)
{
    cSizeCheck<tBspPlane> check(w);
    w.Vec3(v.m_vNormal);
    w.F32(v.m_fDist);
    w.U16(v.m_wType);
    w.U16(v.m_wSignBits);
}

// The children are signed 16-bit values, so negative ones survive the trip, while the plane and
// parent are unsigned and reach 65535. RayLayout copies the children and looks up the plane by
// m_wPlane, so editing a node in place calls for ForgetRayLayout.
void Decode(cBspReader& r, tBspNode& v)
{
    v.m_wPlane = r.U16();
    v.m_wParent = r.U16();
    v.m_nFront = r.I16();
    v.m_nBack = r.I16();
    v.m_Bounds = r.Bounds();
}

void Encode(cBspWriter& w, const tBspNode& v)
{
    cSizeCheck<tBspNode> check(w);
    w.U16(v.m_wPlane);
    w.U16(v.m_wParent);
    w.I16(v.m_nFront);
    w.I16(v.m_nBack);
    w.Bounds(v.m_Bounds);
}

void Decode(cBspReader& r, tBspLeaf& v)
{
    v.m_wNumSurfs = r.U16();
    v.m_wNumBrushGroups = r.U16();
    v.m_wNumPatches = r.U16();
    v.m_wNumModels = r.U16();
    v.m_wNumInvBrushes = r.U16();
    v.m_wNumPortals = r.U16();
    v.m_wNumWaterEnts = r.U16();
    v.m_wFlags = r.U16();
    v.m_nFirstSurf = r.I32();
    v.m_wFirstBrushGroup = r.U16();
    v.m_wParent = r.U16();
    // These 16 bytes are the slots of the four pointers nulled on the next line. The matching
    // counts were already read above, so a leaf may claim portals or patches before any list is
    // attached.
    r.Skip(16);
    v.m_pPortals = v.m_pPatches = v.m_pModels = v.m_pInvBrushes = nullptr;
    v.m_dwDrawMark = r.U32();
    v.m_anFirstLink[0] = r.I32();
    v.m_anFirstLink[1] = r.I32();
    v.m_Bounds = r.Bounds();
    v.m_wContent = r.U16();
    v.m_wZone = r.U16();
}

void Encode(cBspWriter& w, const tBspLeaf& v)
{
    cSizeCheck<tBspLeaf> check(w);
    // Seven counts and then the flags, all 16-bit, in file order; a count moved behind the flags
    // would still add up to the right size.
    for (uint16_t value : { v.m_wNumSurfs, v.m_wNumBrushGroups, v.m_wNumPatches, v.m_wNumModels, v.m_wNumInvBrushes,
                            v.m_wNumPortals, v.m_wNumWaterEnts, v.m_wFlags })
        w.U16(value);
    w.I32(v.m_nFirstSurf);
    w.U16(v.m_wFirstBrushGroup);
    w.U16(v.m_wParent);
    // Four slots stand for the 16 bytes Decode skips. Writing fewer would shift the draw mark and
    // everything after it.
    for (int i = 0; i < 4; ++i)
        w.Pointer();
    w.U32(v.m_dwDrawMark);
    w.I32(v.m_anFirstLink[0]);
    w.I32(v.m_anFirstLink[1]);
    w.Bounds(v.m_Bounds);
    w.U16(v.m_wContent);
    w.U16(v.m_wZone);
}

// Ten floats, so 40 bytes. Sky cells and rain streaks embed this record through the same codec,
// and a change to its layout changes theirs too.
void Decode(cBspReader& r, tBspVertex& v)
{
    v.m_vPos = r.Vec3();
    v.m_vNormal = r.Vec3();
    v.m_fU = r.F32();
    v.m_fV = r.F32();
    v.m_fLU = r.F32();
    v.m_fLV = r.F32();
}

void Encode(cBspWriter& w, const tBspVertex& v)
{
    cSizeCheck<tBspVertex> check(w);
    w.Vec3(v.m_vPos);
    w.Vec3(v.m_vNormal);
    w.F32(v.m_fU);
    w.F32(v.m_fV);
    w.F32(v.m_fLU);
    w.F32(v.m_fLV);
}

void Decode(cBspReader& r, tBspSurf& v)
{
    v.m_dwPlane = r.U32();
    v.m_dwFlags = r.U32();
    v.m_Bounds = r.Bounds();
    v.m_nDrawPos = r.I32();
    v.m_nNumVerts = r.I32();
    v.m_wNumIndexes = r.U16();
    v.m_wFirstDecal = r.U16();
    // Two slots, for the vertices and then the indices. Until both pointers are set,
    // GetLightSurfGeometry refuses the surface, whatever m_nNumVerts and m_wNumIndexes say.
    r.Skip(8);
    v.m_pVerts = nullptr;
    v.m_pIndexes = nullptr;
    v.m_dwDrawMark = r.U32();
    v.m_nShader = r.I32();
    v.m_nLightmap = r.I32();
}

void Encode(cBspWriter& w, const tBspSurf& v)
{
    cSizeCheck<tBspSurf> check(w);
    w.U32(v.m_dwPlane);
    w.U32(v.m_dwFlags);
    w.Bounds(v.m_Bounds);
    w.I32(v.m_nDrawPos);
    w.I32(v.m_nNumVerts);
    w.U16(v.m_wNumIndexes);
    w.U16(v.m_wFirstDecal);
    w.Pointer();
    w.Pointer();
    w.U32(v.m_dwDrawMark);
    w.I32(v.m_nShader);
    w.I32(v.m_nLightmap);
}

// Adds up to 16 bytes: 4 + 2 + 2 + 4 + 2 + 1 + 1. The last two bytes are the ones
// GetLightSurfVariants hands out by pointer, so Encode saves whatever values were last written
// through those pointers. m_dwZero is kept as read, not forced to zero.
void Decode(cBspReader& r, tBspSurfInfo& v)
{
    v.m_dwZero = r.U32();
    v.m_nShader = r.I16();
    v.m_wOpaque = r.U16();
    v.m_nLightSample = r.I32();
    v.m_wLightFrames = r.U16();
    v.m_bCurFrame = r.U8();
    v.m_bWantFrame = r.U8();
}

void Encode(cBspWriter& w, const tBspSurfInfo& v)
{
    cSizeCheck<tBspSurfInfo> check(w);
    w.U32(v.m_dwZero);
    w.I16(v.m_nShader);
    w.U16(v.m_wOpaque);
    w.I32(v.m_nLightSample);
    w.U16(v.m_wLightFrames);
    w.U8(v.m_bCurFrame);
    w.U8(v.m_bWantFrame);
}

// Sides are named by a first index and a count, both signed and taken as read; nothing here
// compares that range with the side table.
void Decode(cBspReader& r, tBspBrush& v)
{
    v.m_nFirstSide = r.I32();
    v.m_nNumSides = r.I32();
    v.m_dwContents = r.U32();
    v.m_dwDrawMark = r.U32();
    v.m_Bounds = r.Bounds();
}

void Encode(cBspWriter& w, const tBspBrush& v)
{
    cSizeCheck<tBspBrush> check(w);
    w.I32(v.m_nFirstSide);
    w.I32(v.m_nNumSides);
    w.U32(v.m_dwContents);
    w.U32(v.m_dwDrawMark);
    w.Bounds(v.m_Bounds);
}

// The plane index is signed, which is why RayLayout tests it against zero as well as against the
// table's size before using it.
void Decode(cBspReader& r, tBspBrushSide& v)
{
    v.m_nPlane = r.I32();
    v.m_nSurf = r.I32();
    v.m_nTexVec = r.I32();
}

void Encode(cBspWriter& w, const tBspBrushSide& v)
{
    cSizeCheck<tBspBrushSide> check(w);
    w.I32(v.m_nPlane);
    w.I32(v.m_nSurf);
    w.I32(v.m_nTexVec);
}

// RayLayout copies m_Bounds into its batches of four. Changing a group's box in place moves
// neither the table nor its size, so ForgetRayLayout must follow.
void Decode(cBspReader& r, tBspBrushGroup& v)
{
    v.m_wFirstBrush = r.U16();
    v.m_wNumBrushes = r.U16();
    v.m_dwOpaque = r.U32();
    v.m_dwDrawMark = r.U32();
    v.m_Bounds = r.Bounds();
}

void Encode(cBspWriter& w, const tBspBrushGroup& v)
{
    cSizeCheck<tBspBrushGroup> check(w);
    w.U16(v.m_wFirstBrush);
    w.U16(v.m_wNumBrushes);
    w.U32(v.m_dwOpaque);
    w.U32(v.m_dwDrawMark);
    w.Bounds(v.m_Bounds);
}

void Decode(cBspReader& r, tBspInvBrush& v)
{
    v.m_dwContents = r.U32();
    v.m_nNumPlanes = r.I32();
    // The slot lies between the plane count and the stamp. Skipping it keeps the stamp and bounds
    // aligned with the file; the planes themselves are not part of this record.
    r.Skip(4);
    v.m_pPlanes = nullptr;
    v.m_dwStamp = r.U32();
    v.m_Bounds = r.Bounds();
}

void Encode(cBspWriter& w, const tBspInvBrush& v)
{
    cSizeCheck<tBspInvBrush> check(w);
    w.U32(v.m_dwContents);
    w.I32(v.m_nNumPlanes);
    w.Pointer();
    w.U32(v.m_dwStamp);
    w.Bounds(v.m_Bounds);
}

void Decode(cBspReader& r, tBspPortal& v)
{
    v.m_awLeafs[0] = r.U16();
    v.m_awLeafs[1] = r.U16();
}

void Encode(cBspWriter& w, const tBspPortal& v)
{
    cSizeCheck<tBspPortal> check(w);
    w.U16(v.m_awLeafs[0]);
    w.U16(v.m_awLeafs[1]);
}

void Decode(cBspReader& r, tBspShader& v)
{
    r.Text(v.m_szName, sizeof v.m_szName);
    v.m_nIndex = r.I32();
}

void Encode(cBspWriter& w, const tBspShader& v)
{
    cSizeCheck<tBspShader> check(w);
    w.Bytes(v.m_szName, sizeof v.m_szName);
    w.I32(v.m_nIndex);
}

void Decode(cBspReader& r, tBspPatchAttr& v)
{
    // The bytes are read unsigned and reinterpreted as signed: 255 becomes -1, and Encode's cast
    // turns it back into 255.
    for (int8_t& n : v.m_anNormal)
        n = static_cast<int8_t>(r.U8());
    // Padding is kept rather than dropped, so the four 16-bit values after it stay in position and
    // the byte is saved as it was read.
    v.m_bPad = r.U8();
    v.m_wU = r.U16();
    v.m_wV = r.U16();
    v.m_wLU = r.U16();
    v.m_wLV = r.U16();
}

void Encode(cBspWriter& w, const tBspPatchAttr& v)
{
    cSizeCheck<tBspPatchAttr> check(w);
    for (int8_t n : v.m_anNormal)
        w.U8(static_cast<uint8_t>(n));
    w.U8(v.m_bPad);
    w.U16(v.m_wU);
    w.U16(v.m_wV);
    w.U16(v.m_wLU);
    w.U16(v.m_wLV);
}

// A strip shares its struct with the caps of tBspBezier but not their handling: the four bytes
// after the surface are discarded here, while a cap keeps them in m_dwStored. That member is
// zeroed because a strip has no such word.
void DecodeStrip(cBspReader& r, tBspPatchPart& v)
{
    v.m_nSurf = r.I32();
    r.Skip(4);
    v.m_dwStored = 0;
    v.m_pAttrs = nullptr;
}

// Writes only the surface and an empty slot, and ignores m_dwStored. There is no size check here,
// so any change must be matched by hand in DecodeStrip.
void EncodeStrip(cBspWriter& w, const tBspPatchPart& v)
{
    w.I32(v.m_nSurf);
    w.Pointer();
}

void Decode(cBspReader& r, tBspBezier& v)
{
    v.m_wNumSurfs = r.U16();
    v.m_wWidth = r.U16();
    v.m_nFirstSurf = r.I32();
    v.m_dwFlags = r.U32();
    v.m_dwMask = r.U32();
    r.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
    v.m_dwDrawMark = r.U32();
    v.m_dwStamp = r.U32();
    // For a cap the word in the pointer's place is worth keeping, because Encode writes it back
    // once attributes are attached. The pointer itself still starts null.
    for (tBspPatchPart& cap : v.m_aCaps) {
        cap.m_nSurf = r.I32();
        cap.m_dwStored = r.U32();
        cap.m_pAttrs = nullptr;
    }
    // Only the number of strips belongs to this record; the strips are not decoded here, and
    // m_pStrips stays null until they are attached.
    v.m_nNumStrips = r.I32();
    r.Skip(4);
    v.m_pStrips = nullptr;
    v.m_avCapCentre[0] = r.Vec3();
    v.m_avCapCentre[1] = r.Vec3();
    // Two slots, for the points and then the errors. They sit between the cap centres and the
    // bounds, so a wrong skip would corrupt the bounds and both valid limits.
    r.Skip(8);
    v.m_pPoints = nullptr;
    v.m_pErrors = nullptr;
    v.m_Bounds = r.Bounds();
    v.m_fValidLow = r.F32();
    v.m_fValidHigh = r.F32();
}

void Encode(cBspWriter& w, const tBspBezier& v)
{
    cSizeCheck<tBspBezier> check(w);
    w.U16(v.m_wNumSurfs);
    w.U16(v.m_wWidth);
    w.I32(v.m_nFirstSurf);
    w.U32(v.m_dwFlags);
    w.U32(v.m_dwMask);
    w.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
    w.U32(v.m_dwDrawMark);
    w.U32(v.m_dwStamp);
    // Whether m_pAttrs is set decides the word. With attributes, a stored 7 is written as 7 and a
    // stored 0 as 1; without them the result is 0 even if m_dwStored holds 7.
    for (const tBspPatchPart& cap : v.m_aCaps) {
        w.I32(cap.m_nSurf);
        // A cap that exists keeps its word; a cap made in memory stands as 1.
        w.U32(cap.m_pAttrs ? (cap.m_dwStored ? cap.m_dwStored : 1u) : 0u);
    }
    w.I32(v.m_nNumStrips);
    w.Pointer();
    w.Vec3(v.m_avCapCentre[0]);
    w.Vec3(v.m_avCapCentre[1]);
    w.Pointer();
    w.Pointer();
    w.Bounds(v.m_Bounds);
    w.F32(v.m_fValidLow);
    w.F32(v.m_fValidHigh);
}

void Decode(cBspReader& r, tBspModelName& v)
{
    r.Text(v.m_szName, sizeof v.m_szName);
    v.m_nTreeLevel = r.I32();
    v.m_fSway = r.F32();
    v.m_fMaxBend = r.F32();
    v.m_fBendTime = r.F32();
    v.m_fCTBSize = r.F32();
    v.m_dwFlags = r.U32();
}

void Encode(cBspWriter& w, const tBspModelName& v)
{
    cSizeCheck<tBspModelName> check(w);
    w.Bytes(v.m_szName, sizeof v.m_szName);
    w.I32(v.m_nTreeLevel);
    w.F32(v.m_fSway);
    w.F32(v.m_fMaxBend);
    w.F32(v.m_fBendTime);
    w.F32(v.m_fCTBSize);
    w.U32(v.m_dwFlags);
}

void Decode(cBspReader& r, tBspStaticModel& v)
{
    // The first two fields are single bytes, so each holds 0 to 255; a larger value must not be
    // assumed to fit.
    v.m_bName = r.U8();
    v.m_bCTBClass = r.U8();
    v.m_wBush = r.U16();
    r.Skip(4);
    v.m_pInstance = nullptr;
    v.m_dwDrawMark = r.U32();
    v.m_dwStamp = r.U32();
    r.Bytes(v.m_abCTB, sizeof v.m_abCTB);
    v.m_Bounds = r.Bounds();
    v.m_dwFlags = r.U32();
    r.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
}

void Encode(cBspWriter& w, const tBspStaticModel& v)
{
    cSizeCheck<tBspStaticModel> check(w);
    w.U8(v.m_bName);
    w.U8(v.m_bCTBClass);
    w.U16(v.m_wBush);
    w.Pointer();
    w.U32(v.m_dwDrawMark);
    w.U32(v.m_dwStamp);
    w.Bytes(v.m_abCTB, sizeof v.m_abCTB);
    w.Bounds(v.m_Bounds);
    w.U32(v.m_dwFlags);
    w.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
}

void Decode(cBspReader& r, tBspModelPlacement& v)
{
    v.m_vPos = r.Vec3();
    v.m_vAngles = r.Vec3();
    v.m_vScale = r.Vec3();
}

void Encode(cBspWriter& w, const tBspModelPlacement& v)
{
    cSizeCheck<tBspModelPlacement> check(w);
    w.Vec3(v.m_vPos);
    w.Vec3(v.m_vAngles);
    w.Vec3(v.m_vScale);
}

void Decode(cBspReader& r, tBspBrushModel& v)
{
    r.Text(v.m_szName, sizeof v.m_szName);
    v.m_nValue = r.I32();
    v.m_nNumHulls = r.I32();
    // Each count here is followed at once by its own slot, unlike the records that keep two slots
    // together. Merging the two skips into one of eight bytes would swallow the mesh count.
    r.Skip(4);
    v.m_pHulls = nullptr;
    v.m_nNumMeshes = r.I32();
    r.Skip(4);
    v.m_pMeshes = nullptr;
    v.m_vOrigin = r.Vec3();
    // The array's declared length drives both this loop and the one in Encode. Resizing the member
    // changes the file layout and makes the size check fail on the next save.
    for (float& f : v.m_afRot)
        f = r.F32();
    v.m_Bounds = r.Bounds();
    for (tVect3& axis : v.m_avAxes)
        axis = r.Vec3();
}

void Encode(cBspWriter& w, const tBspBrushModel& v)
{
    cSizeCheck<tBspBrushModel> check(w);
    w.Bytes(v.m_szName, sizeof v.m_szName);
    w.I32(v.m_nValue);
    w.I32(v.m_nNumHulls);
    w.Pointer();
    w.I32(v.m_nNumMeshes);
    w.Pointer();
    w.Vec3(v.m_vOrigin);
    for (float f : v.m_afRot)
        w.F32(f);
    w.Bounds(v.m_Bounds);
    for (const tVect3& axis : v.m_avAxes)
        w.Vec3(axis);
}

void Decode(cBspReader& r, tBspBrushModelHull& v)
{
    v.m_nNumFaces = r.I32();
    // The slot comes before the flags, and the faces it stands for are read separately; until they
    // are attached, m_nNumFaces describes an array that m_pFaces does not yet reach.
    r.Skip(4);
    v.m_pFaces = nullptr;
    v.m_dwFlags = r.U32();
    v.m_vCentre = r.Vec3();
    for (tVect3& axis : v.m_avAxes)
        axis = r.Vec3();
    v.m_vHalf = r.Vec3();
    v.m_Bounds = r.Bounds();
}

void Encode(cBspWriter& w, const tBspBrushModelHull& v)
{
    cSizeCheck<tBspBrushModelHull> check(w);
    w.I32(v.m_nNumFaces);
    w.Pointer();
    w.U32(v.m_dwFlags);
    w.Vec3(v.m_vCentre);
    for (const tVect3& axis : v.m_avAxes)
        w.Vec3(axis);
    w.Vec3(v.m_vHalf);
    w.Bounds(v.m_Bounds);
}

// The record is one raw block whose length is that of m_abData. Encode writes it in a single call
// and carries no size check.
void Decode(cBspReader& r, tBspFacePointExtra& v)
{
    r.Bytes(v.m_abData, sizeof v.m_abData);
}

void Encode(cBspWriter& w, const tBspFacePointExtra& v)
{
    w.Bytes(v.m_abData, sizeof v.m_abData);
}

void Decode(cBspReader& r, tBspBrushModelFace& v)
{
    // The first four fields follow the order of tBspPlane but are read inline, so a change to that
    // codec does not reach them.
    v.m_vNormal = r.Vec3();
    v.m_fDist = r.F32();
    v.m_wType = r.U16();
    v.m_wSignBits = r.U16();
    v.m_nShader = r.I32();
    v.m_nNumPoints = r.I32();
    // Eight bytes for two slots, the points and their extras. Both arrays are left null although
    // m_nNumPoints is already set.
    r.Skip(8);
    v.m_pPoints = nullptr;
    v.m_pExtras = nullptr;
    v.m_vS = r.Vec3();
    v.m_vT = r.Vec3();
    v.m_fSOffset = r.F32();
    v.m_fTOffset = r.F32();
    // The world plane is read from the file, not derived from the normal and distance above. If
    // either plane is changed in memory, the other does not follow.
    v.m_vWorldNormal = r.Vec3();
    v.m_fWorldDist = r.F32();
    v.m_dwCopied = r.U32();
    v.m_nFirstDecal = r.I32();
}

void Encode(cBspWriter& w, const tBspBrushModelFace& v)
{
    cSizeCheck<tBspBrushModelFace> check(w);
    w.Vec3(v.m_vNormal);
    w.F32(v.m_fDist);
    w.U16(v.m_wType);
    w.U16(v.m_wSignBits);
    w.I32(v.m_nShader);
    w.I32(v.m_nNumPoints);
    w.Pointer();
    w.Pointer();
    w.Vec3(v.m_vS);
    w.Vec3(v.m_vT);
    w.F32(v.m_fSOffset);
    w.F32(v.m_fTOffset);
    w.Vec3(v.m_vWorldNormal);
    w.F32(v.m_fWorldDist);
    w.U32(v.m_dwCopied);
    w.I32(v.m_nFirstDecal);
}

// Eight floats, 32 bytes: the shape of tBspVertex without its second pair of coordinates. The two
// are not interchangeable, since reading one as the other slips by 8 bytes per vertex.
void Decode(cBspReader& r, tBspMeshVertex& v)
{
    v.m_vPos = r.Vec3();
    v.m_vNormal = r.Vec3();
    v.m_fU = r.F32();
    v.m_fV = r.F32();
}

void Encode(cBspWriter& w, const tBspMeshVertex& v)
{
    cSizeCheck<tBspMeshVertex> check(w);
    w.Vec3(v.m_vPos);
    w.Vec3(v.m_vNormal);
    w.F32(v.m_fU);
    w.F32(v.m_fV);
}

void Decode(cBspReader& r, tBspBrushModelMesh& v)
{
    v.m_wShader = r.U16();
    v.m_wKind = r.U16();
    v.m_wNumVerts = r.U16();
    v.m_wNumIndexes = r.U16();
    // The slots for vertices and indices close the record, after both 16-bit counts. Each count
    // therefore tops out at 65535.
    r.Skip(8);
    v.m_pVerts = nullptr;
    v.m_pIndexes = nullptr;
}

void Encode(cBspWriter& w, const tBspBrushModelMesh& v)
{
    cSizeCheck<tBspBrushModelMesh> check(w);
    w.U16(v.m_wShader);
    w.U16(v.m_wKind);
    w.U16(v.m_wNumVerts);
    w.U16(v.m_wNumIndexes);
    w.Pointer();
    w.Pointer();
}

void Decode(cBspReader& r, tBspZone& v)
{
    v.m_dwOpaque = r.U32();
    v.m_wNumList = r.U16();
    v.m_wOpaque = r.U16();
    // The list's slot follows two 16-bit words, of which only the first is its length. The entries
    // are not read with the zone.
    r.Skip(4);
    v.m_pList = nullptr;
    v.m_dwDrawMark = r.U32();
    v.m_Bounds = r.Bounds();
    v.m_wValue = r.U16();
    r.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
}

void Encode(cBspWriter& w, const tBspZone& v)
{
    cSizeCheck<tBspZone> check(w);
    w.U32(v.m_dwOpaque);
    w.U16(v.m_wNumList);
    w.U16(v.m_wOpaque);
    w.Pointer();
    w.U32(v.m_dwDrawMark);
    w.Bounds(v.m_Bounds);
    w.U16(v.m_wValue);
    w.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
}

void Decode(cBspReader& r, tBspZoneLeaf& v)
{
    // Read as signed, so a negative leaf number stays negative instead of turning into a large
    // index.
    v.m_nLeaf = r.I16();
    r.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
}

void Encode(cBspWriter& w, const tBspZoneLeaf& v)
{
    cSizeCheck<tBspZoneLeaf> check(w);
    w.I16(v.m_nLeaf);
    w.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
}

void Decode(cBspReader& r, tBspZonePortal& v)
{
    r.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
    v.m_dwState = r.U32();
    v.m_dwDrawMark = r.U32();
    // The corner count comes from the array in the struct, not from the file, so each portal takes
    // the same space.
    for (tVect3& corner : v.m_avCorners)
        corner = r.Vec3();
    v.m_Bounds = r.Bounds();
}

void Encode(cBspWriter& w, const tBspZonePortal& v)
{
    cSizeCheck<tBspZonePortal> check(w);
    w.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
    w.U32(v.m_dwState);
    w.U32(v.m_dwDrawMark);
    for (const tVect3& corner : v.m_avCorners)
        w.Vec3(corner);
    w.Bounds(v.m_Bounds);
}

void Decode(cBspReader& r, tBspDrawZone& v)
{
    v.m_dwOpaque = r.U32();
    v.m_dwDrawMark = r.U32();
    v.m_Bounds = r.Bounds();
}

void Encode(cBspWriter& w, const tBspDrawZone& v)
{
    cSizeCheck<tBspDrawZone> check(w);
    w.U32(v.m_dwOpaque);
    w.U32(v.m_dwDrawMark);
    w.Bounds(v.m_Bounds);
}

// Both vectors come first and both offsets last, 32 bytes in all. Pairing each vector with its
// offset would keep the size and so escape the check, but scramble the values.
void Decode(cBspReader& r, tBspTexVecs& v)
{
    v.m_vS = r.Vec3();
    v.m_vT = r.Vec3();
    v.m_fSOffset = r.F32();
    v.m_fTOffset = r.F32();
}

void Encode(cBspWriter& w, const tBspTexVecs& v)
{
    cSizeCheck<tBspTexVecs> check(w);
    w.Vec3(v.m_vS);
    w.Vec3(v.m_vT);
    w.F32(v.m_fSOffset);
    w.F32(v.m_fTOffset);
}

void Decode(cBspReader& r, tBspFogInfo& v)
{
    r.Bytes(v.m_abData, sizeof v.m_abData);
}

void Encode(cBspWriter& w, const tBspFogInfo& v)
{
    w.Bytes(v.m_abData, sizeof v.m_abData);
}

void Decode(cBspReader& r, tBspFogGroup& v)
{
    r.Bytes(v.m_abOpaque0, sizeof v.m_abOpaque0);
    v.m_wNumList = r.U16();
    // The slot lies between the list's length and a second opaque block; both blocks are kept so
    // that the record can be written back whole.
    r.Skip(4);
    v.m_pList = nullptr;
    r.Bytes(v.m_abOpaque1, sizeof v.m_abOpaque1);
}

void Encode(cBspWriter& w, const tBspFogGroup& v)
{
    cSizeCheck<tBspFogGroup> check(w);
    w.Bytes(v.m_abOpaque0, sizeof v.m_abOpaque0);
    w.U16(v.m_wNumList);
    w.Pointer();
    w.Bytes(v.m_abOpaque1, sizeof v.m_abOpaque1);
}

void Decode(cBspReader& r, tBspFog& v)
{
    v.m_dwColour = r.U32();
    v.m_fStart = r.F32();
    v.m_fEnd = r.F32();
    // Kept as a full 32-bit word, so a nonzero value other than 1 is saved unchanged.
    v.m_dwEnabled = r.U32();
}

void Encode(cBspWriter& w, const tBspFog& v)
{
    cSizeCheck<tBspFog> check(w);
    w.U32(v.m_dwColour);
    w.F32(v.m_fStart);
    w.F32(v.m_fEnd);
    w.U32(v.m_dwEnabled);
}

void Decode(cBspReader& r, tBspSkyInfo& v)
{
    v.m_dwSkyMesh = r.U32();
    v.m_dwHalfSky = r.U32();
    v.m_dwNoBottom = r.U32();
    v.m_fHeightScale = r.F32();
}

void Encode(cBspWriter& w, const tBspSkyInfo& v)
{
    cSizeCheck<tBspSkyInfo> check(w);
    w.U32(v.m_dwSkyMesh);
    w.U32(v.m_dwHalfSky);
    w.U32(v.m_dwNoBottom);
    w.F32(v.m_fHeightScale);
}

void Decode(cBspReader& r, tBspSkyCell& v)
{
    // Each corner goes through the tBspVertex codec and takes 40 bytes, so the opaque block starts
    // at 40 times the number of corners.
    for (tBspVertex& corner : v.m_aCorners)
        Decode(r, corner);
    r.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
    v.m_dwDrawMark = r.U32();
}

void Encode(cBspWriter& w, const tBspSkyCell& v)
{
    cSizeCheck<tBspSkyCell> check(w);
    // The nested call makes its own size check, so a wrong corner fails there before the cell's
    // total is judged.
    for (const tBspVertex& corner : v.m_aCorners)
        Encode(w, corner);
    w.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
    w.U32(v.m_dwDrawMark);
}

void Decode(cBspReader& r, tBspSkyFace& v)
{
    r.Text(v.m_szShader, sizeof v.m_szShader);
    v.m_nShader = r.I32();
    // Cells are stored inside the face, without a count or a slot, so decoding a face fills them
    // completely.
    for (tBspSkyCell& cell : v.m_aCells)
        Decode(r, cell);
}

void Encode(cBspWriter& w, const tBspSkyFace& v)
{
    cSizeCheck<tBspSkyFace> check(w);
    w.Bytes(v.m_szShader, sizeof v.m_szShader);
    w.I32(v.m_nShader);
    for (const tBspSkyCell& cell : v.m_aCells)
        Encode(w, cell);
}

void Decode(cBspReader& r, tBspLightSample& v)
{
    v.m_nLightmap = r.I32();
    v.m_fU = r.F32();
    v.m_fV = r.F32();
    r.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
    v.m_vOrigin = r.Vec3();
    v.m_vS = r.Vec3();
    v.m_vT = r.Vec3();
}

// The opaque block sits between the map coordinates and the three vectors. Dropping it would shift
// the origin and both axes.
void Encode(cBspWriter& w, const tBspLightSample& v)
{
    cSizeCheck<tBspLightSample> check(w);
    w.I32(v.m_nLightmap);
    w.F32(v.m_fU);
    w.F32(v.m_fV);
    w.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
    w.Vec3(v.m_vOrigin);
    w.Vec3(v.m_vS);
    w.Vec3(v.m_vT);
}

void Decode(cBspReader& r, tBspEaxZone& v)
{
    r.Bytes(v.m_abData, sizeof v.m_abData);
}

void Encode(cBspWriter& w, const tBspEaxZone& v)
{
    // No size check: the one write takes its length from the array itself, as Decode's read does.
    w.Bytes(v.m_abData, sizeof v.m_abData);
}

void Decode(cBspReader& r, tBspEaxRecord& v)
{
    r.Bytes(v.m_abData, sizeof v.m_abData);
}

void Encode(cBspWriter& w, const tBspEaxRecord& v)
{
    w.Bytes(v.m_abData, sizeof v.m_abData);
}

void Decode(cBspReader& r, tBspDebugLine& v)
{
    v.m_vA = r.Vec3();
    v.m_vB = r.Vec3();
    v.m_dwColour = r.U32();
}

void Encode(cBspWriter& w, const tBspDebugLine& v)
{
    cSizeCheck<tBspDebugLine> check(w);
    w.Vec3(v.m_vA);
    w.Vec3(v.m_vB);
    w.U32(v.m_dwColour);
}

void Decode(cBspReader& r, tBspDebugTri& v)
{
    for (tVect3& corner : v.m_avCorners)
        corner = r.Vec3();
    v.m_dwColour = r.U32();
}

void Encode(cBspWriter& w, const tBspDebugTri& v)
{
    cSizeCheck<tBspDebugTri> check(w);
    for (const tVect3& corner : v.m_avCorners)
        w.Vec3(corner);
    w.U32(v.m_dwColour);
}

void Decode(cBspReader& r, tBspDebugBox& v)
{
    // The corners are two separate vectors here rather than one tAABB, so they go through Vec3,
    // lower corner first.
    v.m_vMins = r.Vec3();
    v.m_vMaxs = r.Vec3();
    v.m_dwColour = r.U32();
}

void Encode(cBspWriter& w, const tBspDebugBox& v)
{
    cSizeCheck<tBspDebugBox> check(w);
    w.Vec3(v.m_vMins);
    w.Vec3(v.m_vMaxs);
    w.U32(v.m_dwColour);
}

// The upper vertex precedes the lower one. cBspRain::Load calls this for each streak without
// testing the reader in between, so after a short chunk the values mean nothing until Load's own
// Ok test discards them.
void Decode(cBspReader& r, tBspRainStreak& v)
{
    Decode(r, v.m_Upper);
    Decode(r, v.m_Lower);
    v.m_dwFrame = r.U32();
    v.m_fSplashTime = r.F32();
    v.m_bFlags = r.U8();
    // These bytes follow the one-byte flags and must be consumed in full, or m_nSurf would be read
    // from the wrong place.
    r.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
    v.m_nSurf = r.I32();
}

void Encode(cBspWriter& w, const tBspRainStreak& v)
{
    // Spans the whole streak, including both vertices, which are also checked on their own. Load
    // passes the same DISK_SIZE when it reads the streak count, so the constant and this layout
    // have to change together.
    cSizeCheck<tBspRainStreak> check(w);
    Encode(w, v.m_Upper);
    Encode(w, v.m_Lower);
    w.U32(v.m_dwFrame);
    w.F32(v.m_fSplashTime);
    w.U8(v.m_bFlags);
    w.Bytes(v.m_abOpaque, sizeof v.m_abOpaque);
    w.I32(v.m_nSurf);
}
