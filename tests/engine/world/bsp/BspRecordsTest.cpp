/*
 * Checks the on-disk encoding of the BSP records byte for byte. The expected bytes are built by
 * hand and compared with what Encode writes, while Decode is fed hand-made or patterned bytes and
 * its fields are inspected. One generic round trip runs over a list of record types to check
 * sizes, stability and short input. The tests after it pin field order, sign handling, pointer
 * slots, text termination and the reader's limit on counts, which the round trip alone could miss
 * if both directions shared the same mistake.
 */
#include "engine/world/bsp/BspRecords.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// The expected bytes of a record, spelled field by field in the file's order.
class cBytes
{
public:
    cBytes& U8(uint8_t v)
    {
        m_Bytes.push_back(char(v));
        return *this;
    }
    // Low byte first, whatever the host's byte order: 0x0B02 becomes 02 0B. U32 builds on this, so
    // its low half also comes first.
    cBytes& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
    cBytes& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
    cBytes& F32(float v)
    {
        uint32_t bits;
        // Copies the bit pattern rather than converting the value, so 1.0f is emitted as
        // 0x3F800000 and not as the integer 1.
        memcpy(&bits, &v, 4);
        return U32(bits);
    }
    cBytes& Vec(float x, float y, float z) { return F32(x).F32(y).F32(z); }
    cBytes& Zeros(size_t n)
    {
        m_Bytes.append(n, '\0');
        return *this;
    }
    // Fills exactly n bytes: shorter text is padded with NULs, longer text is cut. A terminator is
    // present only if the text is shorter than n.
    cBytes& Text(const char* text, size_t n)
    {
        std::string field(text);
        field.resize(n, '\0');
        m_Bytes += field;
        return *this;
    }
    // The reference points into this object. A chain that starts from a temporary must be used
    // within the same expression or copied into a string.
    const std::string& Get() const { return m_Bytes; }

private:
    std::string m_Bytes;
};

template <class T>
std::string Encoded(const T& record)
{
    cBspWriter w;
    Encode(w, record);
    return w.Bytes();
}

// Besides a successful read, this demands that no byte is left over, so a codec that reads too few
// fields fails here. The checks are EXPECTs, so the record is returned even after a failure.
template <class T>
T Decoded(const std::string& bytes)
{
    T record{};
    cBspReader r(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    Decode(r, record);
    EXPECT_TRUE(r.Ok()) << r.Why();
    EXPECT_EQ(r.Left(), 0u);
    return record;
}

// Every codec: DISK_SIZE bytes each way, a second pass changes nothing, and a
// body one byte short fails the reader instead of reading past it.
template <class T>
void CheckCodec(const char* name)
{
    std::string pattern(T::DISK_SIZE, '\0');
    // Gives neighbouring bytes different values (11, 48, 85, ...), so swapped or skipped fields
    // show up. 37 is odd, so no value repeats within 256 bytes.
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = char((i * 37 + 11) & 0xFF);
    // The first pass may legitimately change the pattern, since pointer slots are zeroed and char
    // arrays are ended. Stability is therefore checked on its output, not on the pattern itself.
    const std::string once = Encoded(Decoded<T>(pattern));
    EXPECT_EQ(once.size(), T::DISK_SIZE) << name;
    EXPECT_EQ(Encoded(Decoded<T>(once)), once) << name;
    T record{};
    cBspReader shortBody(reinterpret_cast<const uint8_t*>(pattern.data()), pattern.size() - 1);
    Decode(shortBody, record);
    EXPECT_FALSE(shortBody.Ok()) << name;
}

} // namespace

TEST(BspRecords, EveryCodecMovesItsDiskSize)
{
// #T passes the type's name along, so a failure inside the shared template tells which record it
// came from.
#define CHECK(T) CheckCodec<T>(#T)
    CHECK(tBspInfo);
    CHECK(tBspPlane);
    CHECK(tBspNode);
    CHECK(tBspLeaf);
    CHECK(tBspVertex);
    CHECK(tBspSurf);
    CHECK(tBspSurfInfo);
    CHECK(tBspBrush);
    CHECK(tBspBrushSide);
    CHECK(tBspBrushGroup);
    CHECK(tBspInvBrush);
    CHECK(tBspPortal);
    CHECK(tBspShader);
    CHECK(tBspPatchAttr);
    CHECK(tBspBezier);
    CHECK(tBspModelName);
    CHECK(tBspStaticModel);
    CHECK(tBspModelPlacement);
    CHECK(tBspBrushModel);
    CHECK(tBspBrushModelHull);
    CHECK(tBspFacePointExtra);
    CHECK(tBspBrushModelFace);
    CHECK(tBspMeshVertex);
    CHECK(tBspBrushModelMesh);
    CHECK(tBspZone);
    CHECK(tBspZoneLeaf);
    CHECK(tBspZonePortal);
    CHECK(tBspDrawZone);
    CHECK(tBspTexVecs);
    CHECK(tBspFogInfo);
    CHECK(tBspFogGroup);
    CHECK(tBspFog);
    CHECK(tBspSkyInfo);
    CHECK(tBspSkyCell);
    CHECK(tBspSkyFace);
    CHECK(tBspLightSample);
    CHECK(tBspEaxZone);
    CHECK(tBspEaxRecord);
    CHECK(tBspDebugLine);
    CHECK(tBspDebugTri);
    CHECK(tBspDebugBox);
    CHECK(tBspRainStreak);
#undef CHECK
}

TEST(BspRecords, PlaneAndNodeBytes)
{
    const tBspPlane plane{ tVect3(0.0f, -1.0f, 0.5f), 12.5f, 3, 2 };
    EXPECT_EQ(Encoded(plane), cBytes().Vec(0.0f, -1.0f, 0.5f).F32(12.5f).U16(3).U16(2).Get());
    // The second child index is signed: -3 is stored in 16 bits as 0xFFFD and must come back as
    // -3, not 65533.
    const tBspNode node{ 7, 9, 2, -3, tAABB(-1.0f, -2.0f, -3.0f, 4.0f, 5.0f, 6.0f) };
    const std::string bytes =
        cBytes().U16(7).U16(9).U16(2).U16(0xFFFD).Vec(-1.0f, -2.0f, -3.0f).Vec(4.0f, 5.0f, 6.0f).Get();
    EXPECT_EQ(Encoded(node), bytes);
    const tBspNode back = Decoded<tBspNode>(bytes);
    EXPECT_EQ(back.m_nBack, -3);
    EXPECT_EQ(back.m_Bounds.max.z, 6.0f);
}

TEST(BspRecords, LeafPointerSlotsAreSkippedAndWrittenAsZero)
{
    cBytes file;
    file.U16(1).U16(2).U16(3).U16(4).U16(5).U16(6).U16(7).U16(8).U32(0xFFFFFFF6u).U16(11).U16(12);
    // Non-zero junk, so that a decoder which kept a stored pointer would fail the nullptr checks
    // below.
    file.U32(0xDEADBEEF).U32(0xDEADBEEF).U32(0xDEADBEEF).U32(0xDEADBEEF);  // the four list pointers
    file.U32(13).U32(0xFFFFFFFFu).U32(14).Vec(1, 2, 3).Vec(4, 5, 6).U16(15).U16(16);
    const tBspLeaf leaf = Decoded<tBspLeaf>(file.Get());
    EXPECT_EQ(leaf.m_wNumPortals, 6);
    EXPECT_EQ(leaf.m_nFirstSurf, -10);
    EXPECT_EQ(leaf.m_pPortals, nullptr);
    EXPECT_EQ(leaf.m_pInvBrushes, nullptr);
    EXPECT_EQ(leaf.m_anFirstLink[0], -1);
    EXPECT_EQ(leaf.m_anFirstLink[1], 14);
    EXPECT_EQ(leaf.m_wZone, 16);
    cBytes written;
    // The four pointer slots take 4 bytes each on disk, 16 in all, whatever the size of a pointer
    // in memory.
    written.U16(1).U16(2).U16(3).U16(4).U16(5).U16(6).U16(7).U16(8).U32(0xFFFFFFF6u).U16(11).U16(12).Zeros(16);
    written.U32(13).U32(0xFFFFFFFFu).U32(14).Vec(1, 2, 3).Vec(4, 5, 6).U16(15).U16(16);
    EXPECT_EQ(Encoded(leaf), written.Get());
}

TEST(BspRecords, SurfaceAndItsInfoBytes)
{
    tBspSurf surf{};
    surf.m_dwPlane = 3;
    surf.m_dwFlags = 0x40;
    surf.m_Bounds = tAABB(0, 0, 0, 1, 1, 1);
    surf.m_nDrawPos = -1;
    surf.m_nNumVerts = 4;
    surf.m_wNumIndexes = 6;
    surf.m_wFirstDecal = 0xFFFF;
    surf.m_dwDrawMark = 9;
    surf.m_nShader = -1;
    surf.m_nLightmap = 2;
    EXPECT_EQ(Encoded(surf), cBytes()
                                 .U32(3).U32(0x40).Vec(0, 0, 0).Vec(1, 1, 1).U32(0xFFFFFFFFu).U32(4).U16(6).U16(0xFFFF)
                                 .Zeros(8).U32(9).U32(0xFFFFFFFFu).U32(2).Get());
    const tBspSurfInfo info{ 0, -2, 0x1234, -1, 1, 2, 3 };
    EXPECT_EQ(Encoded(info), cBytes().U32(0).U16(0xFFFE).U16(0x1234).U32(0xFFFFFFFFu).U16(1).U8(2).U8(3).Get());
}

TEST(BspRecords, CharArraysAreEndedWhateverTheFileHolds)
{
    // 36 name bytes without a NUL, then the index.
    const std::string file = std::string(36, 'x') + cBytes().U32(5).Get();
    // All 36 bytes are 'x', so the last one has to give way to the terminator, leaving 35
    // characters.
    const tBspShader shader = Decoded<tBspShader>(file);
    EXPECT_EQ(std::string(shader.m_szName), std::string(35, 'x'));
    EXPECT_EQ(shader.m_nIndex, 5);
    EXPECT_EQ(Encoded(shader), cBytes().Text(std::string(35, 'x').c_str(), 36).U32(5).Get());
    tBspBrushModel model{};
    memcpy(model.m_szName, "*12", 4);
    // The explicit length is needed because the literal holds NULs; without it the string would
    // stop after "*12".
    EXPECT_EQ(Encoded(model).substr(0, 8), std::string("*12\0\0\0\0\0", 8));
}

TEST(BspRecords, PatchBytesKeepTheCapWordsAndDropThePointers)
{
    cBytes file;
    file.U16(4).U16(3).U32(10).U32(1).U32(0x7).Zeros(0).U8(1).U8(2).U8(3).U8(4).U32(5).U32(6);
    file.U32(10).U32(0x12345678).U32(11).U32(0);       // the caps: the first exists, the second not
    file.U32(2).U32(0xDEADBEEF);                      // strips and their pointer
    file.Vec(1, 2, 3).Vec(4, 5, 6).U32(0xDEADBEEF).U32(0xDEADBEEF);
    file.Vec(0, 0, 0).Vec(1, 1, 1).F32(1.0f).F32(-1.0f);
    const tBspBezier patch = Decoded<tBspBezier>(file.Get());
    EXPECT_EQ(patch.m_wWidth, 3);
    EXPECT_EQ(patch.m_aCaps[0].m_dwStored, 0x12345678u);
    EXPECT_EQ(patch.m_aCaps[1].m_dwStored, 0u);
    EXPECT_EQ(patch.m_nNumStrips, 2);
    EXPECT_EQ(patch.m_pStrips, nullptr);
    EXPECT_EQ(patch.m_pPoints, nullptr);
    // A cap without its attributes is written as missing; one with them keeps its word.
    tBspBezier linked = patch;
    tBspPatchAttr attrs[4]{};
    // A non-null attribute pointer is what lets the stored word 0x12345678 through to the output.
    // The second cap keeps its null pointer and is written as 0.
    linked.m_aCaps[0].m_pAttrs = attrs;
    cBytes written;
    written.U16(4).U16(3).U32(10).U32(1).U32(0x7).U8(1).U8(2).U8(3).U8(4).U32(5).U32(6);
    written.U32(10).U32(0x12345678).U32(11).U32(0).U32(2).Zeros(4);
    written.Vec(1, 2, 3).Vec(4, 5, 6).Zeros(8).Vec(0, 0, 0).Vec(1, 1, 1).F32(1.0f).F32(-1.0f);
    EXPECT_EQ(Encoded(linked), written.Get());
    // The first cap starts at byte 28: 2+2 for the sizes, three words (12), four single bytes and
    // two more words (8). Its index 10 survives, but the word decoded from the file is replaced by
    // 0 because no attributes are linked.
    EXPECT_EQ(Encoded(patch).substr(28, 8), cBytes().U32(10).U32(0).Get());
}

TEST(BspRecords, InfoBytes)
{
    tBspInfo info{};
    info.m_wVersion = 0x0B02;
    // Marking a late element of an opaque array shows that the bytes are carried through in place:
    // after the 2-byte version, index 5 lands at byte 7.
    info.m_abOpaque0[5] = 0xAA;
    info.m_nFullVis = 1;
    info.m_nLightSamples = -1;
    strcpy(info.m_szComputer, "builder");
    info.m_nEaxTime = 3661;
    info.m_dwPortalFileId = 0xCAFE;
    info.m_abOpaque2[31] = 0x55;
    cBytes bytes;
    bytes.U16(0x0B02).Zeros(5).U8(0xAA).U32(0).U32(0).U32(0).U32(1).U32(0xFFFFFFFFu).U32(0).Text("builder", 40);
    bytes.U32(0).U32(0).U32(0).U32(0).U32(3661).U32(0).Zeros(16).U32(0xCAFE).Zeros(31).U8(0x55);
    EXPECT_EQ(Encoded(info), bytes.Get());
}

TEST(BspRecords, StaticModelAndRainStreakBytes)
{
    tBspStaticModel model{};
    model.m_bName = 2;
    model.m_bCTBClass = 1;
    model.m_wBush = 0xFFFF;
    model.m_anCTBCentre[0] = 9;
    model.m_dwFlags = 0x10;
    model.m_abOpaque[3] = 7;
    EXPECT_EQ(Encoded(model), cBytes()
                                  .U8(2).U8(1).U16(0xFFFF).Zeros(4).U32(0).U32(0).U8(9).Zeros(15).Zeros(24).U32(0x10)
                                  .Zeros(3).U8(7).Get());
    tBspRainStreak streak{};
    streak.m_Upper.m_vPos = tVect3(1, 2, 3);
    // Each streak vertex takes 40 bytes. The upper one is 12 bytes of position and 28 zeros; in
    // the lower one this field is the last 4 bytes, after 36 zeros. The flag byte further on is
    // followed by three zero bytes before the surface index.
    streak.m_Lower.m_fLV = 0.5f;
    streak.m_dwFrame = 4;
    streak.m_fSplashTime = 2.0f;
    streak.m_bFlags = 1;
    streak.m_nSurf = -1;
    EXPECT_EQ(Encoded(streak), cBytes()
                                   .Vec(1, 2, 3).Zeros(28).Zeros(36).F32(0.5f).U32(4).F32(2.0f).U8(1).Zeros(3)
                                   .U32(0xFFFFFFFFu).Get());
}

TEST(BspRecords, ReaderCountsAreBoundedByTheBody)
{
    const std::string body = cBytes().U32(3).Zeros(40).Get();
    const struct
    {
        // After the 4-byte count, 40 bytes remain. Three records of 13 need 39 and fit, three of
        // 14 need 42 and do not, and zero-sized records need nothing.
        size_t record;
        bool fits;
    } cases[] = { { 13, true }, { 14, false }, { 0, true } };
    for (const auto& c : cases) {
        cBspReader r(reinterpret_cast<const uint8_t*>(body.data()), body.size());
        // Starts at -1 so the check below proves that a refused count is actually set to 0, and
        // not merely left alone.
        int32_t count = -1;
        EXPECT_EQ(r.Count(count, c.record, "records"), c.fits) << c.record;
        EXPECT_EQ(count, c.fits ? 3 : 0) << c.record;
    }
    // A negative count, and one whose product passes 64 bits' worth of bytes, are refused.
    for (uint32_t word : { 0xFFFFFFF8u, 0x7FFFFFFFu }) {
        const std::string counted = cBytes().U32(word).Get();
        cBspReader r(reinterpret_cast<const uint8_t*>(counted.data()), counted.size());
        int32_t count = 0;
        EXPECT_FALSE(r.Count(count, size_t(1) << 40, "records")) << word;
        EXPECT_FALSE(r.Why().empty());
    }
}
