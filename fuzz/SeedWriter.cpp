// Writes the start corpus of every fuzz target through the program's own
// writers (or the format writers of tools/writers where the program has none):
//     fuzz_seeds DIR   writes DIR/<target>/seed-<n>
// A target added later gets its row in the table at the end.

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "DataItemTree.h"
#include "FuzzSupport.h"
#include "RigidRecords.h"
#include "SaveWorld.h"
#include "ScrWorld.h"
#include "engine/anim/ModelAnim.h"
#include "engine/anim/ScriptedBodyStateMachine.h"
#include "engine/core/console/Console.h"
#include "engine/core/data/DataItemFile.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/save/SaveChuncks.h"
#include "engine/dynamics/collide/geoms/CollGeom.h"
#include "engine/dynamics/joints/PhysJointAngMot.h"
#include "engine/dynamics/joints/PhysJointBS.h"
#include "engine/dynamics/joints/PhysJointCarWheel.h"
#include "engine/dynamics/joints/PhysJointContact.h"
#include "engine/dynamics/joints/PhysJointLinear.h"
#include "engine/dynamics/vehicle/PhysVehicle.h"
#include "engine/dynamics/world/PhysMass.h"
#include "engine/dynamics/world/PhysObject.h"
#include "engine/dynamics/world/PhysWorld.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelSkin.h"
#include "engine/nav/PathChunk.h"
#include "engine/nav/area/AreaPathFinder.h"
#include "engine/nav/grid/PathGrid.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/pointmass/PhysBaseLink.h"
#include "engine/physics/pointmass/PhysCloth.h"
#include "engine/physics/pointmass/PhysLinkPlane.h"
#include "engine/render/texture/Texture.h"
#include "engine/terrain/TerrainGrass.h"
#include "platform/gfx/GfxImage.h"
#include "support/WaterStreams.h"
#include "support/script/ProbeClass.h"
#include "tools/levelbuilder/AreaPathBuilder.h"
#include "tools/levelbuilder/LevelBuilder.h"
#include "tools/levelbuilder/PathGridBuilder.h"
#include "tools/modelbuilder/SampleAnimPaks.h"
#include "tools/modelbuilder/SampleModels.h"
#include "tools/modelbuilder/SampleSkins.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/Bytes.h"
#include "tools/writers/DdsWriter.h"
#include "tools/writers/JpegWriter.h"
#include "tools/writers/MapWriter.h"
#include "tools/writers/MaterialMapWriter.h"
#include "tools/writers/PackWriter.h"
#include "tools/writers/TerrainWriter.h"
#include "tools/writers/WavWriter.h"
#include "tools/writers/ZipWriter.h"

namespace {

using tSeeds = std::vector<std::string>;

// Each value takes four bytes with its low byte first, so Words({ 8, 14 }) gives 08 00 00 00 0E 00
// 00 00. An empty list gives an empty string.
std::string Words(std::initializer_list<uint32_t> words)
{
    std::string out;
    for (uint32_t w : words)
        tools::PutLe32(out, w);
    return out;
}

// The members differ in kind: one plain, one added with the extra flag set, and one without
// content. The second archive has no members, so a reader also starts from a bare directory.
tSeeds ArcSeeds()
{
    tools::cArcWriter members;
    members.Add("Textures\\Water.dds", "stored bytes of the water texture");
    members.Add("maps\\lake.lua", "return { depth = 12, fish = { 'perch', 'pike' } }\n", true);
    members.Add("empty.dat", "");
    tools::cArcWriter none;
    return { members.Build(), none.Build() };
}

// The first archive carries an archive comment after its members and the second has none, so both
// forms of the file's end are in the corpus. A zero-length member stands last in the first one.
tSeeds ZipSeeds()
{
    tools::cZipWriter members;
    members.Add("Cfg/console.cfg", "addvar a int; a = 1\r\n");
    members.Add("maps/lake.lua", "return { depth = 12, fish = { 'perch', 'pike', 'perch', 'pike' } }\n", true);
    members.Add("empty.dat", "");
    members.m_Comment = "made for the fuzzer";
    tools::cZipWriter one;
    one.Add("a.txt", "one stored member");
    return { members.Build(), one.Build() };
}

// A pack with a path in its second name and an empty third file, then a pack without files.
tSeeds PackSeeds()
{
    return { tools::MakePack({ { "a.tga", "first file" }, { "models\\b.mdl", "second" }, { "empty", "" } }),
             tools::MakePack({}) };
}

// Save containers through the container itself: a save game's nine chunks, one chunk, none.
tSeeds SaveChunckSeeds()
{
    // The string is built from pointer and size rather than from the pointer alone, because the
    // container's bytes may hold zeros that would end it early.
    auto serialise = [](const cSaveChuncks& chunks) {
        cByteStream out(8192);
        chunks.SaveChuncks(out);
        return std::string(reinterpret_cast<const char*>(out.GetBuffer()), size_t(out.GetSize()));
    };
    cSaveChuncks game;
    cByteStream work(8192);
    // Sums the sizes of the eight chunks below: 16 + 17 + ... + 23 = 156 bytes. DumpBlank gets
    // this total for the ninth chunk, so it has to be called after the loop.
    int used = 0;
    for (int id = 0; id < 8; ++id) {
        // The one work stream serves all chunks; without emptying it first, each chunk would also
        // carry the bytes of those before it.
        work.Empty();
        // Writes the first byte of the int, which on a little-endian machine is its value, as i
        // stays below 24. The length grows with the id, so no two of these chunks have the same
        // size.
        for (int i = 0; i < 16 + id; ++i)
            work.InternalWrite(1, &i);
        // The last argument runs through 1 to 4 and starts again: id 3 gets 4, id 4 gets 1.
        game.SaveChunck(work, uint8_t(id), uint8_t(1 + id % 4));
        used += work.GetSize();
    }
    work.Empty();
    cSaveChuncks::DumpBlank(work, used);
    game.SaveChunck(work, 100, 1);
    cSaveChuncks one;
    work.Empty();
    work.InternalWrite(3, "abc");
    one.SaveChunck(work, 7, 2);
    return { serialise(game), serialise(one), serialise(cSaveChuncks()) };
}

tSeeds WavSeeds()
{
    // The samples climb in steps of 512 from -16384 to 63 * 512 - 16384 = 15872, so both signs
    // occur and the cast to 16 bits loses nothing.
    tools::tWav mono;
    for (int i = 0; i < 64; ++i)
        mono.samples.push_back(int16_t(i * 512 - 16384));
    // The copy keeps the 64 values; read as two channels they make 32 frames.
    tools::tWav stereo = mono;
    stereo.channels = 2;
    stereo.rate = 44100;
    const std::string fmt = tools::RiffChunk("fmt ", tools::PcmFormat(1, 22050));
    const std::string data = tools::RiffChunk("data", tools::PcmData(mono.samples));
    // A compressed format with two extra bytes, and chunks the readers pass over.
    std::string adpcm = tools::PcmFormat(1, 22050);
    // The format tag is the first field of a WAV format chunk, low byte first. Changing that byte
    // from 1 to 2 turns PCM into a compressed format while the rate and the other fields keep
    // their values.
    adpcm[0] = 2;
    // The explicit length is needed because the second byte is zero and would end the literal. The
    // first two bytes are the count of extra bytes, 2, and the other two are those bytes.
    adpcm += std::string("\x02\x00\xf4\x01", 4);
    return {
        tools::Wav(mono),
        tools::Wav(stereo),
        tools::Riff(fmt + tools::RiffChunk("LIST", "INFOISFT\x05\x00\x00\x00tool") + data),
        tools::Riff(fmt + tools::RiffChunk("junk", "odd", true) + data + tools::RiffChunk("cue ", "12345678")),
        tools::Riff(tools::RiffChunk("fmt ", adpcm) + tools::RiffChunk("fact", Words({ 64 })) + data),
    };
}

// Water stream blocks from the stream's own writer, plain and striped.
tSeeds WaterSeeds()
{
    tSeeds seeds;
    for (const bool striped : { false, true }) {
        // The block comes as unsigned bytes and is copied element by element into a string, the
        // form main writes out.
        const std::vector<uint8_t> block = test::WaterBlock(striped);
        seeds.emplace_back(block.begin(), block.end());
    }
    return seeds;
}

// DDS files of the accepted layouts, a mip-mapped DXT5 chain and a cube map,
// through the DDS writer and the device layer's encoder, and a JPEG photograph.
tSeeds TextureFileSeeds()
{
    namespace pg = platform::gfx;
    tSeeds seeds;
    const auto add = [&](const std::string& bytes) { seeds.emplace_back(bytes.begin(), bytes.end()); };
    tools::tDds dxt;
    dxt.width = dxt.height = 16;
    dxt.mipCount = 5;
    dxt.fourCC = tools::DdsFourCC("DXT5");
    // One colour for all 256 pixels, so the smaller mip levels need no scaling: each reads just
    // the first side * side pixels and they are right for it.
    const std::vector<uint32_t> image(256, 0x80FF8040u);
    // Runs for sides 16, 8, 4, 2 and 1, the five levels promised by mipCount. The side is
    // unsigned, and 1 / 2 = 0 ends the loop.
    for (uint32_t side = 16; side >= 1; side /= 2) {
        // DXT5 packs 4 x 4 pixels into a block of 16 bytes, and a level below that size still
        // takes a whole block. The counts per side are 4, 2, 1, 1, 1, so the levels hold 256 + 64
        // + 16 + 16 + 16 = 368 bytes.
        const uint32_t blocks = std::max(1u, side / 4);
        std::string level(size_t(blocks) * blocks * 16, '\0');
        pg::EncodeLevel(pg::D3DFMT_DXT5, image.data(), side, side, reinterpret_cast<uint8_t*>(level.data()),
                        int32_t(blocks * 16));
        dxt.data += level;
    }
    add(tools::Dds(dxt));
    tools::tDds argb;
    argb.width = 8;
    argb.height = 4;
    argb.pixelFlags = 0x41;
    argb.bitCount = 32;
    argb.masks[3] = 0xFF000000u;
    // 8 x 4 pixels of 4 bytes, 128 in all; the size must follow width, height and bitCount when
    // one of them changes.
    argb.data.assign(8 * 4 * 4, '\x5A');
    add(tools::Dds(argb));
    // Starts from the 32-bit picture to keep its pixel format. The height becomes 8 because the
    // faces of a cube map are square.
    tools::tDds cube = argb;
    cube.height = 8;
    cube.mipCount = 2;
    cube.caps2 = 0xFE00;
    // Six faces, each with a level of 8 x 8 = 64 pixels and one of 4 x 4 = 16, at 4 bytes a pixel:
    // 1920 bytes, in step with mipCount 2.
    cube.data.assign(6 * (64 + 16) * 4, '\x33');
    add(tools::Dds(cube));
    tools::tDds rgb = argb;
    rgb.pixelFlags = 0x40;
    rgb.bitCount = 16;
    rgb.masks[1] = 0x7E0;
    // Two bytes a pixel now, to match the 16 bits set above.
    rgb.data.assign(8 * 4 * 2, '\x11');
    add(tools::Dds(rgb));
    std::vector<uint32_t> photo(32 * 16);
    // The multiplication scatters neighbouring indexes over the 32-bit range and the cast keeps
    // the low 32 bits. The picture is full of detail yet the same on each run, so the seed does
    // not change between runs.
    for (size_t i = 0; i < photo.size(); ++i)
        photo[i] = uint32_t(i * 2654435761u);
    add(tools::Jpeg(photo, 32, 16, 80));
    return seeds;
}

// Targa files from the texture's own writer, and the forms it does not write:
// 24 bits, rows bottom first, an image ID.
tSeeds TgaSeeds()
{
    // The writer takes a path, not a stream, so the picture goes through a scratch file and is
    // read back as bytes.
    const std::string path = fuzz::ScratchDir() + "/seed.tga";
    // Six pixels for a 3 x 2 picture, with different alpha values: 0x80, 0, 0xFF and 0x12 all
    // occur.
    const uint32_t pixels[6] = { 0x80FF0000, 0x0000FF00, 0xFF0000FF, 0x12345678, 0, 0xFFFFFFFF };
    cTexture::SaveTga(path.c_str(), 3, 2, pixels);
    std::ifstream in(path, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A Targa header is 18 bytes. Byte 16 holds the bits per pixel and byte 17 the alpha bits and
    // the row order, where zero means no alpha and the bottom row first. Width and height stay as
    // saved.
    std::string rgb = saved.substr(0, 18);
    rgb[16] = 24;
    rgb[17] = 0;
    // Targa stores blue, green, red. The shifts take them from the low end and drop alpha, so
    // 0x12345678 becomes 78 56 34, and the file is 18 + 6 * 3 = 36 bytes long.
    for (uint32_t p : pixels)
        rgb += std::string{ char(p), char(p >> 8), char(p >> 16) };
    std::string withId = saved;
    // Byte 0 gives the length of the image ID, which follows the header directly. It must equal
    // the length of the text inserted at 18, five letters here, or the pixels would be read from
    // the wrong place.
    withId[0] = 5;
    withId.insert(18, "seeds");
    return { saved, rgb, withId };
}

tSeeds MapSeeds()
{
    // The two words match the byte positions of the two lines that follow: the words themselves
    // take 8 bytes, and the first line is 6 bytes long, so the second begins at 14. The explicit
    // lengths keep the zero byte inside the first line. The block is used both for 5 x 2 and for 2
    // x 5 cells.
    const std::string lines = Words({ 8, 14 }) + std::string("\x03\x07\x00\x02\x08\x09", 6) + std::string("\x05\x04", 2);
    return {
        tools::MapBlock({ 2, 2, 4, 1, 0, 0, 0, "\x21\x43" }),
        tools::MapBlock({ 3, 1, 8, 1, 3, 2, 4, Words({ 100, 200, 300 }) + "\x18" }),
        tools::MapBlock({ 2, 1, 32, 4, 0, 0, 0, Words({ 0xDEADBEEF, 0x80000001 }) }),
        tools::MapBlock({ 5, 2, 8, 1, 0, 0, 1, lines }),
        tools::MapBlock({ 2, 5, 0, 1, 0, 0, 3, lines }),
        tools::MapBlock({ 3, 1, 0, 2, 0, 0, 1, Words({ 4 }) + std::string("\x02\x34\x12\x00\x01\xFF\xFF", 7) }),
    };
}

tSeeds MatMapSeeds()
{
    // Ten cells for 5 x 2: the first row begins with a run of three fives and ends in two single
    // values, the second row is one run across its whole width.
    tools::tMaterialMapSpec run;
    run.m_nColumns = 5;
    run.m_nRows = 2;
    run.m_Cells = { 5, 5, 5, 7, 2, 1, 1, 1, 1, 1 };
    run.m_bRunLength = true;
    // Copied after run is filled in, so it has the same cells and the run-length flag; the line
    // direction and the value width are what differ.
    tools::tMaterialMapSpec columns = run;
    columns.m_bColumnLines = true;
    columns.m_nValueBytes = 2;
    tools::tMaterialMapSpec nibbles;
    nibbles.m_nColumns = 3;
    nibbles.m_nRows = 3;
    // Four bits hold values up to 15, enough for the cells 1 to 9. With three columns a row takes
    // 12 bits, which is not a whole number of bytes.
    nibbles.m_nValueBits = 4;
    nibbles.m_Cells = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    tools::tMaterialMapSpec indexed = nibbles;
    // The palette entry 0x1A5 does not fit into 8 bits, so the values are 16 bits wide.
    indexed.m_nValueBits = 16;
    indexed.m_Palette = { 2, 3, 0x1A5 };
    // Two bits can count to 3 and the palette has three entries, so the cells below must stay
    // within 0 to 2.
    indexed.m_nIndexBits = 2;
    indexed.m_Cells = { 0, 1, 2, 2, 1, 0, 0, 0, 1 };
    return { tools::MaterialMapFile(run), tools::MaterialMapFile(columns), tools::MaterialMapFile(nibbles),
             tools::MaterialMapFile(indexed), tools::MaterialMapFile(16, 16, std::vector<uint8_t>(256, 2)) };
}

tSeeds ModelFileSeeds()
{
    tSeeds seeds;
    // Frames each body the same way: header first, then the chunks of the callback, then the end
    // chunk. A callback must close each chunk it opens, or the end chunk would land inside the
    // open one.
    const auto add = [&](const std::function<void(cModelFileSave&)>& write) {
        cModelFileSaveMem file;
        file.WriteHeader(ModelSignature("QVMF"), 0x310);
        write(file);
        file.BeginChunk(MCT_END);
        file.EndChunk();
        seeds.emplace_back(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    };
    // No body at all: the header is followed at once by the end chunk.
    add([](cModelFileSave&) {});
    add([](cModelFileSave& f) {
        f.BeginChunk(MCT_CLASS);
        f.WriteString("ModelMesh");
        f.EndChunk();
    });
    // The first word of the pool, 16, equals the size in bytes of the four words after it, so the
    // two must change together. The bone chunk is opened inside the skeleton chunk, and the two
    // EndChunk calls close the inner one first.
    add([](cModelFileSave& f) {
        f.BeginChunk(MCT_DATAPOOL);
        f.WriteU32(16);
        for (uint32_t w : { 4u, 2u, 0x01020304u, 0xFFFFu })
            f.WriteU32(w);
        f.EndChunk();
        f.BeginChunk(MCT_SKELETON);
        f.BeginChunk(MCT_BONE);
        f.WriteString("Bip");
        f.WriteU32(2);
        f.WriteU32(7);
        f.WriteU32(9);
        f.EndChunk();
        f.EndChunk();
    });
    // Three chunks deep, with an empty string as the innermost content.
    add([](cModelFileSave& f) {
        f.BeginChunk(MCT_PARTS);
        f.BeginChunk(MCT_PART);
        f.BeginChunk(MCT_CUSTOMPROPS);
        f.WriteString("");
        f.EndChunk();
        f.EndChunk();
        f.EndChunk();
    });
    return seeds;
}

// Skeletons saved by their own writer: one bone, a small tree, the most a file holds.
tSeeds BoneSkeletonSeeds()
{
    tSeeds seeds;
    for (const int count : { 1, 5, 63 }) {
        cBoneSkeleton skeleton;
        for (int i = 0; i < count; i++) {
            // CreateModel hands back a more general type, hence the cast to the class that was
            // asked for.
            auto* bone = static_cast<cBoneStatic*>(cBoneStatic::CreateModel());
            skeleton.AddBone(bone);
            bone->SetName(("bone" + std::to_string(i)).c_str());
            const tVect3 pos(float(i), 1.0f, 0.5f), angles(0.0f, float(10 * i), 0.0f);
            bone->SetPosRel(&pos);
            bone->SetRotRelAngles(&angles);
            // The parent is found as in a binary heap: bones 1 and 2 hang under 0, bones 3 and 4
            // under 1. Since (i - 1) / 2 is less than i, the parent is already in the skeleton,
            // and bone 0 stays the root.
            if (i > 0)
                skeleton.BoneAt((i - 1) / 2)->AddChild(bone);
        }
        // Comes after the last AddChild and before Save, so that it works on the finished tree.
        skeleton.Rebuild();
        cModelFileSaveMem file;
        skeleton.Save(&file);
        seeds.emplace_back(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    }
    return seeds;
}

// Reads the whole file without newline translation. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadBack(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The sample models as their definitions save them.
tSeeds ModelDefSeeds()
{
    tSeeds seeds;
    // A model that cannot be built or written is left out and the loop goes on. The test for
    // building comes first, so a half-built definition is not written.
    for (const std::string& name : tools::SampleModelNames()) {
        cModelDef def;
        cModelFileSaveMem file;
        if (tools::BuildSampleModel(name, def) && def.Write(&file))
            seeds.emplace_back(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    }
    // This seed is added without a test, so the list has at least one entry even when no sample
    // model can be built.
    cModelDef empty;
    cModelFileSaveMem file;
    empty.Write(&file);
    seeds.emplace_back(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    return seeds;
}

// The sample human's skin as it saves itself, one with three levels, extra
// bones and a first-person skin, and an empty one: each names "human.model".
tSeeds ModelSkinSeeds()
{
    tSeeds seeds;
    // Takes the skin by reference because the blocks below go on owning it; a skin whose Write
    // reports failure adds no seed.
    auto add = [&](cModelSkin& skin) {
        cModelFileSaveMem file;
        if (skin.Write(&file, "human.model"))
            seeds.emplace_back(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    };
    // Built once and used for both skins, so it is declared outside their blocks and outlives
    // them.
    cModelDef human;
    tools::BuildSampleModel("human", human);
    {
        cModelSkin skin;
        tools::BuildSampleSkin(human, skin);
        add(skin);
    }
    {
        cModelSkin skin;
        tools::BuildSampleSkin(human, skin);
        skin.m_dwFlags = cModelSkin::FLAG_PRIVATE_COPY;
        skin.SetSkin1stPerson("./human1st.skin");
        // Two further levels beside the one of the sample skin, which makes three. Their switch
        // distances are 20 and 40, rising with the level.
        for (int i = 1; i < 3; i++) {
            auto* lod = static_cast<cModelLOD*>(cModelLOD::CreateModel());
            lod->m_fSwitchDist = 20.0f * float(i);
            // The level goes to the skin first and gets its mesh afterwards through the same
            // pointer.
            skin.CreateLOD(lod);
            lod->AddMesh(tools::BoxMesh("head", { -0.1f, -0.1f, -0.1f }, { 0.1f, 0.1f, 0.1f }, 0));
        }
        auto* extra = static_cast<cBoneSkeleton*>(cBoneSkeleton::CreateModel());
        for (const char* name : { "human", "hat" }) {
            auto* bone = static_cast<cBoneStatic*>(cBoneStatic::CreateModel());
            extra->AddBone(bone);
            // Sets the bone's back pointer by hand, so that it names the skeleton the bone was
            // just added to.
            bone->m_pSkeleton = extra;
            bone->SetName(name);
        }
        // Puts \"hat\" under \"human\" by index, in the order of the names above. Rebuild has to
        // follow, as the tree changes here.
        extra->BoneAt(0)->AddChild(extra->BoneAt(1));
        extra->Rebuild();
        skin.m_pSkeletonSizes = extra;
        add(skin);
    }
    // A skin on which nothing was set, neither bones nor levels.
    cModelSkin empty;
    add(empty);
    return seeds;
}

// The sample paks as they save themselves, an empty one, and one whose blender
// mixes animations of two lists.
tSeeds AnimPakSeeds()
{
    tSeeds seeds;
    // A pak whose Write reports failure is left out of the list.
    auto add = [&](cModelAnimPak& pak) {
        cModelFileSaveMem file;
        if (pak.Write(&file))
            seeds.emplace_back(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    };
    for (const std::string& name : tools::SampleAnimPakNames()) {
        cModelAnimPak pak;
        tools::BuildSampleAnimPak(name, pak);
        add(pak);
    }
    cModelAnimPak empty;
    add(empty);
    // Begins as the game's sample pak, since the blender needs existing animations in lists 0 and
    // 1 to point at.
    cModelAnimPak mixed;
    tools::BuildSampleAnimPak("game.ap", mixed);
    auto* blender = static_cast<cModelAnimBlender*>(cModelAnimBlender::CreateModel());
    blender->SetName("mix");
    // The number of slots is set before slots 0 and 1 are filled, and Create follows once both are
    // in place.
    blender->SetSubAnimCount(2);
    // One animation comes from list 0 and one from list 1, while the blender itself goes into list
    // 1. One of its references therefore crosses from one list to another when the pak is saved.
    blender->SetSubAnim(0, mixed.GetAnim(0, 0));
    blender->SetSubAnim(1, mixed.GetAnim(1, 0));
    blender->Create();
    mixed.AddAnim(1, blender);
    add(mixed);
    return seeds;
}

tSeeds DataItemSeeds()
{
    const std::string path = fuzz::ScratchDir() + "/tree.dat";
    cDataItemFile file;
    file.DeclareHeader();
    cDataItemDefPool& pool = file.m_DefPool;
    // The item kinds go into the file's own pool before the first CreateItem, which finds them
    // there by name.
    fuzz::DeclareTreeItems(pool);
    file.LoadHeader("lake.dat", "\"tolvar.exe\" -txd", "scene");

    cDataItemNode* group = static_cast<cDataItemNode*>(pool.CreateItem("group"));
    group->SetUserName("shore");
    cDataItemInt* flags = static_cast<cDataItemInt*>(pool.CreateItem("flags"));
    // Zero, a negative value and the largest signed 32-bit value, so the text holds a sign and a
    // ten-digit number.
    for (int v : { 0, -7, 0x7FFFFFFF })
        flags->m_Values.Set(v, -1);
    group->Set(flags, -1);
    cDataItemFloat* ratio = static_cast<cDataItemFloat*>(pool.CreateItem("ratio"));
    // Ten values from -1.0 to 3.5 in steps of 0.5. A float holds each of them exactly, so rounding
    // does not blur the text.
    for (int i = 0; i < 10; i++)
        ratio->m_Values.Set(0.5f * static_cast<float>(i) - 1.0f, -1);
    group->Set(ratio, -1);
    file.m_pRoot->Set(group, -1);
    cDataItemString* label = static_cast<cDataItemString*>(pool.CreateItem("label"));
    label->Set("Big Lake", -1);
    file.m_pRoot->Set(label, -1);
    cDataItemLiteral* word = static_cast<cDataItemLiteral*>(pool.CreateItem("word"));
    word->Set("perch_1.5", -1);
    file.m_pRoot->Set(word, -1);
    cDataItemDate* when = static_cast<cDataItemDate*>(pool.CreateItem("when"));
    when->SetString("2004/06/01 12:30:00", -1);
    file.m_pRoot->Set(when, -1);
    // A custom item keeps its parts as items of their own in m_Values. The casts below are not
    // checked at run time, so they must agree with the part types declared for the name: three
    // floats here.
    cDataItemCustom* position = static_cast<cDataItemCustom*>(pool.CreateItem("position"));
    for (int k = 0; k < 3; k++)
        static_cast<cDataItemFloat*>(position->m_Values[k])->m_Values.Set(float(k) * 2.5f, 0);
    file.m_pRoot->Set(position, -1);
    // The parts are an int, a string, a literal and a date, in this order. Changing the
    // declaration of \"row\" means changing the four casts with it.
    cDataItemCustom* row = static_cast<cDataItemCustom*>(pool.CreateItem("row"));
    static_cast<cDataItemInt*>(row->m_Values[0])->m_Values.Set(3, 0);
    static_cast<cDataItemString*>(row->m_Values[1])->Set("three", 0);
    static_cast<cDataItemLiteral*>(row->m_Values[2])->Set("third", 0);
    static_cast<cDataItemDate*>(row->m_Values[3])->SetString("2004/06/03 03:03:03", 0);
    file.m_pRoot->Set(row, -1);
    // Without the file there is nothing to read back. The empty list makes main report the target
    // and end with status 1.
    if (!file.Save(path.c_str()))
        return {};
    // Beside the saved tree stand two short texts written by hand: a root without content, and one
    // whose header has a name and a count around a label with two strings.
    return { ReadBack(path), "scene { }", "scene (name:\"x\", count:1) { label (count:2) { \"a\" \"b\" } }" };
}

tSeeds DefPoolSeeds()
{
    const std::string path = fuzz::ScratchDir() + "/pool.def";
    cDataItemDefPool pool;
    // Each list of types ends in -1, whether it holds one type, three or four.
    pool.AddItemDefCustom("group", cDataItem::NODE, -1);
    pool.AddItemDefCustom("flags", cDataItem::INT, -1);
    pool.AddItemDefCustom("position", cDataItem::FLOAT, cDataItem::FLOAT, cDataItem::FLOAT, -1);
    pool.AddItemDefCustom("row", cDataItem::INT, cDataItem::STRING, cDataItem::LITERAL, cDataItem::DATE, -1);
    // A failed save gives an empty list, which main reports.
    if (!pool.Save(path.c_str()))
        return {};
    return { ReadBack(path) };
}

tSeeds ConsoleSeeds()
{
    const std::string path = fuzz::ScratchDir() + "/console.cfg";
    cConsole console;
    // Save is called below without an object, so the console it is to write has to be the global
    // one by then.
    g_pConsole = &console;
    // One variable for each type used, all in the slot that is saved. The dword value 4000000001
    // is above the signed 32-bit maximum of 2147483647, so it needs unsigned reading.
    console.AddVar(SLOT_SAVE, "v_byte", CVAR_BYTE, "9");
    console.AddVar(SLOT_SAVE, "v_char", CVAR_CHAR, "y");
    console.AddVar(SLOT_SAVE, "v_word", CVAR_WORD, "301");
    console.AddVar(SLOT_SAVE, "v_int", CVAR_INT, "-6");
    console.AddVar(SLOT_SAVE, "v_dword", CVAR_DWORD, "4000000001");
    console.AddVar(SLOT_SAVE, "v_float", CVAR_FLOAT, "0.75");
    console.AddVar(SLOT_SAVE, "v_string", CVAR_STRING, "'two words'");
    cConsole::Save(path.c_str());
    // The console is a local object. Without this reset the global pointer would outlive it and
    // the targets that run later would find a dangling one.
    g_pConsole = nullptr;
    // The second seed is typed text: statements ended by a newline, a semicolon or a carriage
    // return with a newline, and numbers with a sign and an exponent.
    return { ReadBack(path), "f_numbers 1 2 3\nf_floats 0.5 -2e3\nf_text 'a b' z; delvar v_new\r\n%v_dword 5\n" };
}

tSeeds CmdLineSeeds()
{
    // Quoted arguments with and without a space, switches with - and +, and an empty line as the
    // last seed. The empty string still counts as an entry, so main writes a file of zero bytes
    // for it.
    return { "\"C:\\Games\\tolvar.exe\" -spmap \"Big Lake\" +mod Data -dedicated",
             "-join 10.0.0.1 +path ..\\maps -txd -logfiles", "" };
}

// Runs one save function on a fresh stream and returns what it wrote. A result of 0 gives an empty
// string, so bytes written before the failure do not reach the corpus.
std::string Stream(const std::function<int(cStream*)>& save)
{
    cByteStream stream(1024);
    if (!save(&stream))
        return {};
    return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), static_cast<size_t>(stream.GetSize()));
}

// Calls the save function with variants 0, 1 and 2. The lambda refers to the loop's variables,
// which works because Stream calls it before it returns.
tSeeds StreamSeeds(int (*save)(cStream*, int))
{
    tSeeds seeds;
    for (int variant = 0; variant < 3; variant++)
        seeds.push_back(Stream([&](cStream* stream) { return save(stream, variant); }));
    return seeds;
}

// Saved by the machine: without a script object, and with one of the game's
// script system waiting for 0.5 and for 1.0.
tSeeds BsmLoadSeeds()
{
    // Must come before the first Create below: the class is made by name, which needs it to be
    // marked as imported.
    fuzz::ImportScrClass("cScriptedBodyStateMachine");
    tSeeds seeds;
    // The negative value stands for the machine without a script object; the test on status keeps
    // it away from Create.
    for (const float status : { -1.0f, 0.5f, 1.0f }) {
        auto* machine = new cScriptedBodyStateMachine;
        // GetScriptHalf is used just when Create has succeeded. If it fails, the machine is saved
        // all the same, without a waiting script.
        if (status >= 0.0f && machine->Create("cScriptedBodyStateMachine"))
            machine->GetScriptHalf()->WaitForAnim(status);
        cByteStream stream;
        machine->GameSave(&stream);
        // The machine was made with new and is given up through its own Destroy, after its state
        // is in the stream.
        machine->Destroy();
        seeds.emplace_back(reinterpret_cast<const char*>(stream.GetBuffer()), size_t(stream.GetSize()));
    }
    return seeds;
}

tSeeds ExpSeeds()
{
    // The root class alone, with one function and no statics.
    cExportInf* root = cExportInf::GetExportInf();
    // Added before either export file is made, since both calls stand in the return statement
    // below.
    root->m_Functions.push_back(cExportKey::ExportFnc("Tick", 0, ScrType::tVoid, -1, -1));
    return { test::ProbeExportFile(), test::RootExportFile(root) };
}

// The scripts cover tables and library calls, functions with varargs-free loops, a replaced error
// handler followed by an error outside pcall, and a line that does not parse. The last seed is a
// Lua 5.1 bytecode header of 12 bytes without a function behind it; its explicit length keeps the
// zero bytes.
tSeeds LuaBufferSeeds()
{
    return {
        "lake = { name = \"Big Lake\", depth = 12.5, fish = { \"perch\", \"pike\" } }\n"
        "for i = 1, getn(lake.fish) do tinsert(lake, strupper(lake.fish[i])) end\n",
        "function Spawn(kind, count)\n  local t = {}\n  for i = 1, count do t[i] = format(\"%s_%d\", kind, i) end\n"
        "  return t\nend\nlocal all = Spawn('bream', 3)\nreturn all[3], strsub(all[1], 1, 3)\n",
        "_ERRORMESSAGE = function(text) last = text end\nlocal ok = pcall(error, 'hooked')\nerror('line ' .. 2)\n",
        "x = = 1\n",
        std::string("\x1bLua\x51\x00\x01\x04\x08\x04\x08\x00", 12),
    };
}

// The interpreter's target reads its bytes as choices of a program generator:
// every choice once, a stretch of loops and calls, and a long mixed one.
tSeeds InterpSeeds()
{
    std::string every, loops, mixed;
    // The counter is an int because a byte could not reach 256 and the loop would not end.
    for (int i = 0; i < 256; i++)
        every += static_cast<char>(i);
    // The same ten bytes 64 times over, 640 in all.
    for (int i = 0; i < 64; i++)
        loops += std::string("\x0d\x03\x05\x04\x01\x11\x21\x02\x06\x46", 10);
    // A linear congruential generator with a fixed start, so the seed is the same on each run.
    // Unsigned arithmetic wraps at 32 bits as the method needs.
    uint32_t state = 12345;
    for (int i = 0; i < 1024; i++) {
        state = state * 1103515245u + 12345u;
        // Takes the top byte, because the low bits of such a generator repeat after short periods.
        // The first step gives state 0xD3DC167E and so the byte 0xD3.
        mixed += static_cast<char>(state >> 24);
    }
    return { every, loops, mixed };
}

// Levels of the level builder: rooms with every chunk but the sky (whose 67824
// bytes would outweigh the rest), bare rooms, and two leaves of plain rows.
tSeeds LevelSeeds()
{
    tSeeds seeds;
    std::string why;
    // Three plans: one room and three rooms with the further chunks, then two rooms without them.
    for (const auto& [rooms, every] : { std::pair{ 1, true }, std::pair{ 3, true }, std::pair{ 2, false } }) {
        tools::tRoomsPlan plan;
        plan.m_nRooms = rooms;
        plan.m_bEveryChunk = every;
        plan.m_EntityText = "entity(\"base_entity\") property(\"origin\",\"1 2 3\")";
        cBspTree level;
        // One level that cannot be built gives up the whole target, so that main reports it
        // instead of writing a thinner corpus.
        if (!tools::BuildRooms(level, plan, why))
            return {};
        // Emptied after the build, which fills it, and before the level is saved.
        level.m_Sky.clear();
        seeds.push_back(tools::SaveLevel(level, why));
    }
    cBspTree lake;
    tools::cLevelBuilder b(lake);
    const int shader = b.Shader("LakeWater");
    // The plane faces up at height 0, so it is the water surface and divides the level into air
    // and water.
    const int water = b.Plane(tVect3(0.0f, 1.0f, 0.0f), 0.0f);
    // The children -1 and -2 stand for the two leaves in the order they are added: first the one
    // from 0 up to 10, then the one from -10 up to 0. Swapping the Leaf calls would put the air
    // below the surface.
    b.Node(water, -1, -2, tAABB(-100.0f, -10.0f, -100.0f, 100.0f, 10.0f, 100.0f));
    b.Leaf(tAABB(-100.0f, 0.0f, -100.0f, 100.0f, 10.0f, 100.0f), 0);
    const tVect3 corners[4] = { tVect3(-100.0f, 0.0f, -100.0f), tVect3(100.0f, 0.0f, -100.0f),
                                tVect3(100.0f, 0.0f, 100.0f), tVect3(-100.0f, 0.0f, 100.0f) };
    // Lies in the water plane and spans the full 200 x 200 units of the leaves. It uses the
    // numbers returned by Shader and Plane, so those come first.
    b.Quad(shader, water, corners);
    b.Leaf(tAABB(-100.0f, -10.0f, -100.0f, 100.0f, 0.0f, 100.0f), 1);
    // One byte for each leaf with bits 0 and 1 set: each of the two leaves sees itself and the
    // other.
    b.PlainVis({ 0x03, 0x03 });
    b.EntityText("entity(\"base_entity\")");
    if (!b.Finish(why))
        return {};
    seeds.push_back(tools::SaveLevel(lake, why));
    // The results of SaveLevel were stored untested above. An empty one here means that a save
    // failed, and the whole list is dropped.
    for (const std::string& seed : seeds)
        if (seed.empty())
            return {};
    return seeds;
}

// Grids of the level tools' generator, chunk 11 after its length and chunk 14 after it:
// a lattice of three clusters with its component bytes, one with a wall and
// without them, and an empty grid.
tSeeds PathGridSeeds()
{
    tSeeds seeds;
    for (const bool walled : { false, true }) {
        tools::cGridLevel level(9, 4, 0.6f, 3);
        // The wall stands at 4, the middle of 0 to 8, and covers rows 0 to 2. Of the four rows the
        // last stays open, so the two sides remain joined.
        if (walled)
            for (int z = 0; z < 3; ++z)
                level.SetWall(4, z);
        tools::tGridPlan plan = level.Plan(3);
        plan.m_bComponents = !walled;
        cPathGrid grid;
        std::string why;
        if (!tools::BuildPathGrid(level, plan, grid, why))
            return {};
        // Just the main chunk gets a length in front, since a reader has to know where it stops;
        // the extra chunk runs to the end of the seed.
        const std::string main = PathChunkBody(grid, PATHCHUNK_MAIN);
        const uint32_t length = uint32_t(main.size());
        seeds.push_back(std::string(reinterpret_cast<const char*>(&length), 4) + main
                        + PathChunkBody(grid, PATHCHUNK_EXTRA));
    }
    // The empty grid has its main chunk and length but nothing after them.
    cPathGrid empty;
    const std::string main = PathChunkBody(empty, PATHCHUNK_MAIN);
    const uint32_t length = uint32_t(main.size());
    seeds.push_back(std::string(reinterpret_cast<const char*>(&length), 4) + main);
    return seeds;
}

// The area chunk as the level builder makes it: two layers joined by a stair, with
// walls, a link and empty areas; and a grid without layers.
tSeeds AreaPathSeeds()
{
    tools::cTriangleLevel level;
    // The floor reaches one unit past the planned bounds of 0 to 16 on each side, so the cells at
    // the edge have ground under them.
    level.Floor(-1.0f, -1.0f, 17.0f, 17.0f, 0.0f);
    // A slab from 2.5 to 3.0 above the floor. Its top is the second layer, and the gap of 2.5
    // below it exceeds the agent height of 2.0, so the floor under it stays usable.
    level.Box(tVect3(9.5f, 2.5f, 9.5f), tVect3(15.5f, 3.0f, 15.5f));
    // Rises from 0 to 3 between x = 3.5 and x = 9.5, and so ends at the edge and the height of the
    // slab's top. Moving the slab means moving the ramp.
    level.Ramp(3.5f, 10.5f, 9.5f, 13.5f, 0.0f, 3.0f);
    level.Box(tVect3(2.5f, 0.0f, 2.5f), tVect3(4.5f, 1.5f, 4.5f));
    tools::tAreaPlan plan;
    plan.m_Bounds = tAABB(0.0f, -1.0f, 0.0f, 16.0f, 8.0f, 16.0f);
    // Sixteen cells over sixteen units in both directions make cells of one unit.
    plan.m_nCellsX = plan.m_nRows = 16;
    plan.m_fAgentHeight = 2.0f;
    // Leads from the floor at z = 6 up to the slab, whose top is at 3 and which begins at z = 9.5.
    plan.m_Links.push_back({ tVect3(14.0f, 0.0f, 6.0f), tVect3(14.0f, 3.0f, 10.0f), 4 });
    cAreaPathFinder finder;
    std::string why;
    if (!tools::BuildAreaPath(level, plan, finder, why))
        return {};
    tSeeds seeds{ finder.SaveBytes() };
    cAreaPathFinder empty;
    // Side and cell size are set by hand as no builder runs here, and Attach must accept them
    // before the bytes are taken. If it refuses, the first seed is still returned.
    empty.m_nSide = 4;
    empty.m_fCellSize = 1.0f;
    if (empty.Attach(&why))
        seeds.push_back(empty.SaveBytes());
    return seeds;
}

// Point-mass records written by the manager itself: a line, a chain body with a
// reference particle and every link kind, a built cloth, an empty manager.
tSeeds PhysManSeeds()
{
    // Sets up the world constants before the first manager is made.
    PhysWorldInit();
    // Each seed gets a manager of its own, so nothing from one scene reaches the next.
    const auto saved = [](const std::function<void(cPhysMan&)>& fill) {
        cPhysMan man;
        fill(man);
        return Stream([&](cStream* stream) { return man.Save(stream); });
    };
    // Four particles 0.5 apart, the first of the base kind and the others movable, with a rigid
    // link from each to the one before it: three links in all. The fifth link parameter equals the
    // spacing and should change with it.
    const auto line = [](cPhysMan& man) {
        const float params[PHYS_LINK_PARAMS] = { 0, 0, 0, 0, 0.5f };
        for (int i = 0; i < 4; i++) {
            man.AddModel(i ? PHYS_MODEL_MOV : PHYS_MODEL_BASE);
            man.GetModel(i)->SetPosition(tVect3(0.5f * float(i), 0, 0));
            if (i) {
                cPhysBaseLink* const link = man.GetLink(man.AddLink(PHYS_LINK_RIGID));
                link->SetParams(params);
                link->SetAtoms(man.GetModel(i - 1), man.GetModel(i));
            }
        }
    };
    // The body is itself filled by line, which leaves it with particles 0 to 3 and links 0 to 2.
    // The indexes used below count on that.
    const auto chain = [&](cPhysMan& man) {
        cPhysComplex* const body = new cPhysComplex;
        man.AddModel(body);
        line(*body);
        body->AddModel(PHYS_MODEL_MODEL);
        // These links get the indexes 3 to 7 in the order of the list. The angular one is given no
        // second particle.
        for (uint32_t id : { PHYS_LINK_BASE, PHYS_LINK_SPRING, PHYS_LINK_PLANE, PHYS_LINK_RANGE, PHYS_LINK_ANGULAR }) {
            cPhysBaseLink* const link = body->GetLink(body->AddLink(id));
            link->SetAtoms(body->GetModel(4), id == PHYS_LINK_ANGULAR ? nullptr : body->GetModel(1));
        }
        // Index 5 is the plane link: three from line, then base and spring at 3 and 4. The cast is
        // not checked, so a link added or moved ahead of it would make this treat another class as
        // a plane link.
        static_cast<cPhysLinkPlane*>(body->GetLink(5))->SetPlaneModels(0, 1, 2);
        body->SetRefModelIdx(2);
    };
    const auto cloth = [](cPhysMan& man) {
        cPhysCloth* const body = new cPhysCloth;
        man.AddModel(body);
        body->Create();
    };
    return { saved(line), saved(chain), saved(cloth), saved([](cPhysMan&) {}) };
}

// The record of each rigid-world loader behind the byte that picks it.
// A four-wheeled vehicle as a host sets one up, without boxes and with one box.
tSeeds VehicleSeeds()
{
    const auto saved = [](int boxes, uint16_t flags) {
        cPhysVehicle v;
        v.SetDimensions(tVect3(1.0f, 0.5f, 2.0f));
        // The count is set ahead of Create, and mounts, suspensions and wheels are touched after
        // it.
        v.m_nWheels = cPhysVehicle::WHEELS;
        v.Create();
        v.SetNumWheels(cPhysVehicle::WHEELS);
        // Two pairs, 0.8 to either side and 1.2 ahead of and behind the centre; the order must
        // stay the one of the wheel indexes.
        const tVect3 mounts[4] = { { -0.8f, 0, 1.2f }, { 0.8f, 0, 1.2f }, { -0.8f, 0, -1.2f }, { 0.8f, 0, -1.2f } };
        for (int i = 0; i < cPhysVehicle::WHEELS; i++) {
            v.m_pMountOffsets[i] = mounts[i];
            cPhysSuspension& s = *v.GetSusp(i);
            s.SetConstants(20000.0f, 50.0f);
            // Rest and greatest length are equal, so the suspension starts fully extended and can
            // give way by 0.5 down to the least length of 0.1.
            s.m_fRestLength = s.m_fMaxLength = 0.6f;
            s.m_fMinLength = 0.1f;
            v.GetWheel(i)->SetRadius(0.35f);
        }
        v.m_wFlags = flags;
        v.m_nBoxes = boxes;
        // Both arrays are sized by m_nBoxes and must stay in step with it. For no boxes, new still
        // returns a pointer that is not null, to an array without elements.
        v.m_pBoxes = new tOOBB[size_t(boxes)];
        v.m_pBoxOffsets = new tVect3[size_t(boxes)]();
        for (int b = 0; b < boxes; b++)
            MakeBox(1.0f, 0.4f, 2.0f, &v.m_pBoxes[b]);
        return Stream([&](cStream* stream) { return v.Save(stream); });
    };
    return { saved(0, 0), saved(1, VEHICLE_ABS | VEHICLE_ASSIST | VEHICLE_TRACTION | VEHICLE_WINCH) };
}

tSeeds RigidBodySeeds()
{
    // The argument type is left open because the masses, bodies and joints saved here are handed
    // over as their own classes. The kind byte goes in front, where the target looks to pick its
    // loader.
    const auto record = [](fuzz::eRigidRecord kind, auto& saved) {
        return std::string(1, char(kind)) + Stream([&](cStream* stream) { return saved.Save(stream); });
    };
    cPhysMass mass;
    mass.SetCylinder(2.0f, 1, 0.3f, 1.5f);
    mass.AdjustCenter(tVect3(0.1f, 0, -0.2f));

    cPhysObject body;
    body.SetMass(mass);
    const tVect3 at(1, 2, 3), spin(0.5f, 1, 0);
    body.SetPosition(&at);
    body.SetAngularSpeed(&spin);
    // Comes after position and spin are set, so the record holds a body that has gone through a
    // time step of 0.03 and not just its starting values.
    body.MoveAndRotate(0.03f);
    cPhysObjectBone bone;
    bone.SetBoneName("BipPelvis");
    // This joint gets limits, while the one named free below keeps the values it was created with;
    // the two records share one kind byte.
    fuzz::cRigidJoint joint;
    joint.SetLimitParam(LIMIT_LO_STOP, -0.5f);
    joint.SetLimitParam(LIMIT_HI_STOP, 0.5f);
    joint.SetLimitParam(LIMIT_FMAX, 4.0f);
    joint.SetLimitParam(LIMIT_BOUNCE, 0.3f);
    fuzz::cRigidJoint free;

    // Each joint set up on two bodies, then saved on its own.
    cPhysObject chassis, wheel;
    wheel.SetPosition(&at);
    const float point[3] = { 0.5f, 1, 1.5f }, z[3] = { 0, 0, 1 }, y[3] = { 0, 1, 0 };
    cPhysJointContact contact;
    cPhysJointBS ball;
    cPhysJointHinge hinge;
    cPhysJointUniversal universal;
    cPhysJointLinear linear;
    cPhysJointAngMot motor;
    cPhysJointCarWheel carWheel;
    // The bodies are attached before any anchor or axis is set, so those calls work on a joint
    // that already knows both.
    for (cPhysJoint* j : std::initializer_list<cPhysJoint*>{ &contact, &ball, &hinge, &universal, &linear, &motor, &carWheel })
        j->SetBodies(&chassis, &wheel);
    ball.SetAnchor(point);
    hinge.SetAnchor(point);
    hinge.SetAxis(z);
    hinge.SetLimitParam(LIMIT_LO_STOP, -0.5f);
    hinge.SetLimitParam(LIMIT_HI_STOP, 0.5f);
    universal.SetAnchor(point);
    universal.SetAxis1(z);
    universal.SetAxis2(y);
    linear.SetAxis(y);
    linear.SetLimitParam(LIMIT_HI_STOP, 1.0f);
    motor.SetAxis(0, 1, 1, 0, 0);
    motor.SetAxis(2, 2, 0, 0, 1);
    motor.SetMode(cPhysJointAngMot::MODE_EULER);
    motor.SetLimitParam(0x203, 2.0f);
    carWheel.SetAnchor(point);
    carWheel.SetAxis1(z);
    carWheel.SetAxis2(y);
    carWheel.SetLimitParam(0x100 + LIMIT_FMAX, 3.0f);
    // Lets go of the bodies before the records are made in the return statement. What Save then
    // sees are the anchors, axes, modes and limits set above.
    for (cPhysJoint* j : std::initializer_list<cPhysJoint*>{ &contact, &ball, &hinge, &universal, &linear, &motor, &carWheel })
        j->RemoveReferences();
    return { record(fuzz::RIGID_MASS, mass),       record(fuzz::RIGID_BODY, body),           record(fuzz::RIGID_BONE, bone),
             record(fuzz::RIGID_JOINT, joint),     record(fuzz::RIGID_JOINT, free),          record(fuzz::RIGID_CONTACT, contact),
             record(fuzz::RIGID_BS, ball),         record(fuzz::RIGID_HINGE, hinge),         record(fuzz::RIGID_UNIVERSAL, universal),
             record(fuzz::RIGID_LINEAR, linear),   record(fuzz::RIGID_ANGMOT, motor),        record(fuzz::RIGID_CARWHEEL, carWheel) };
}

// A world of a body and a bone body on a hinge and a ball-and-socket to a world
// point, and each geometry kind, behind the byte that picks them.
tSeeds RigidWorldSeeds()
{
    // The same framing as for the single records: a byte for the kind, 0 for the world and the
    // geometry constant otherwise, then the object's own bytes.
    const auto record = [](int kind, auto& saved) {
        return std::string(1, char(kind)) + Stream([&](cStream* stream) { return saved.Save(stream); });
    };
    cPhysWorld world;
    // The world makes its bodies and joints itself. The casts below must match the type asked for
    // in each call.
    cPhysObject* body = world.CreatePhysBody(cPhysObject::TYPE_BODY);
    cPhysMass mass;
    mass.SetBox(1.0f, tVect3(1, 2, 3));
    body->SetMass(mass);
    auto* bone = static_cast<cPhysObjectBone*>(world.CreatePhysBody(cPhysObject::TYPE_BONE));
    bone->SetBoneName("BipHead");
    const float point[3] = { 0, 1, 0 }, z[3] = { 0, 0, 1 };
    auto* hinge = static_cast<cPhysJointHinge*>(world.CreatePhysJoint(PHYS_JOINT_HINGE, 1));
    hinge->SetBodies(body, bone);
    hinge->SetAnchor(point);
    hinge->SetAxis(z);
    auto* ball = static_cast<cPhysJointBS*>(world.CreatePhysJoint(PHYS_JOINT_BS, 1));
    // No second body: this end of the joint is held by the world.
    ball->SetBodies(bone, nullptr);
    ball->SetAnchor(point);
    // Saved before Clear, which empties the world; body, bone, hinge and ball must not be used
    // after that.
    const std::string saved = record(0, world);
    world.Clear();

    // The rotation has three rows of four floats, the fourth in each being padding; the position
    // is padded to four in the same way.
    const float at[4] = { 1, 2, 3, 0 }, identity[12] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 };
    cCollPlane plane(0, 1, 0, -1);
    cCollBox box;
    box.m_vSides[0] = box.m_vSides[1] = box.m_vSides[2] = 1;
    cCollSphere sphere;
    sphere.m_fRadius = 0.5f;
    cCollCylinder cylinder;
    cylinder.m_fRadius = 0.25f;
    cylinder.m_fLength = 2;
    cylinder.m_nAxis = 1;
    cCollTxGeom wrapper;
    for (cCollGeom* g : std::initializer_list<cCollGeom*>{ &plane, &box, &sphere, &cylinder, &wrapper }) {
        g->SetPos(at);
        g->SetRot(identity);
        // Asked for after position and rotation are set, so the bound belongs to the final
        // placement. The returned value itself is not needed.
        g->GetBound();
    }
    return { saved,
             record(COLL_GEOM_PLANE, plane),
             record(COLL_GEOM_BOX, box),
             record(COLL_GEOM_SPHERE, sphere),
             record(COLL_GEOM_CYLINDER, cylinder),
             record(COLL_GEOM_TX, wrapper) };
}

// A 32-bit length and the terrain block, a 32-bit length and the dir map, then the grass.
std::string TerrainInput(const std::string& block, const std::string& dirMap, const std::string& grass = "")
{
    // The grass has no length because it takes whatever is left. An empty dir map still leaves its
    // length, four zero bytes, so the grass begins at the right place.
    std::string out;
    tools::PutLe32(out, uint32_t(block.size()));
    out += block;
    tools::PutLe32(out, uint32_t(dirMap.size()));
    return out + dirMap + grass;
}

// A grass block of 96 cells 24 units across and its mask: 16 x 16 cells whose images
// may grow on the left half.
std::string GrassInput()
{
    cTerrainGrass grass;
    snprintf(grass.m_szShader, sizeof grass.m_szShader, "TerrainGrass");
    snprintf(grass.m_szMaskFile, sizeof grass.m_szMaskFile, "grass.msk");
    grass.m_fSize = 24.0f;
    // 96 cells over 24 units make cells of 0.25.
    grass.m_nCells = 96;
    grass.m_fBladeWidth = 0.3f;
    grass.m_fBladeHeight = 0.4f;
    std::string out;
    grass.Save(out);
    // The version goes out low byte first, whatever the byte order of the machine.
    out.push_back(char(cTerrainGrass::MASK_VERSION & 0xFF));
    out.push_back(char(cTerrainGrass::MASK_VERSION >> 8));
    // Four raw floats, 16 bytes, between the version and the mask. One of them is zero.
    for (float height : { 0.4f, 0.5f, 0.0f, 0.6f })
        out.append(reinterpret_cast<const char*>(&height), 4);
    tools::tMapBlock mask;
    mask.width = mask.height = 16;
    // i % 16 is the column: cell 20 is in column 4 and gets 0xA5, cell 28 is in column 12 and gets
    // 0. That makes 256 cells of one byte, as width and height demand.
    for (int i = 0; i < 256; ++i)
        mask.data.push_back(char(i % 16 < 8 ? 0xA5 : 0x00));
    return out + tools::MapBlock(mask);
}

tSeeds TerrainSeeds()
{
    tools::tTerrainPlan slope =
        tools::TerrainOf(2, 2, 2, [](int gx, int gz) { return uint16_t(1000 * gx + 300 * gz); }, "TerrainSand");
    slope.blocks[1].holes = { tools::TerrainHole(2, 1, 1), tools::TerrainHole(1, 0, 1) };
    // The last of the four entries of the 2 x 2 map.
    slope.blockMap[3] = 0xFFFF;
    // One block whose heights are all the largest 16-bit value.
    tools::tTerrainPlan flat = tools::TerrainOf(1, 1, 1, [](int, int) { return uint16_t(65535); });
    tools::tDirMapPlan map;
    map.tilesX = 2;
    // Two tiles for tilesX = 2. The shift fills the top two bits of the second, 0xC000, and leaves
    // its low 14 bits zero.
    map.tiles = { 0, uint16_t(3 << 14) };
    std::array<uint32_t, 16> rows{};
    rows.fill(0x1B1B1B1B);
    map.records = { rows };
    // The dir map's first byte doubles as the split level: 1 here.
    map.cellX = 1.4e-45f;
    // A whole lake: 5 x 5 blocks of 33 x 33 heights, cells of 250 level units, and its grass.
    tools::tTerrainPlan lake = tools::TerrainOf(5, 5, 5, [](int gx, int gz) { return uint16_t(40 * gx + 25 * gz); },
                                                "TerrainSand");
    // 5 blocks of 32 cells are 160 cells, and 160 * 250 = 40000 units, so starting at -20000
    // centres the lake on the origin. The height steps are scaled by 0.1 from a base of -500.
    tools::PlaceTerrain(lake, -20000.0f, -500.0f, -20000.0f, 250.0f, 0.1f, 250.0f);
    lake.blocks[7].holes = { tools::TerrainHole(5, 3, 4) };
    tools::tDirMapPlan lakeMap;
    lakeMap.cellX = lakeMap.cellZ = 500.0f;
    lakeMap.tilesX = lakeMap.tilesZ = 1;
    lakeMap.tiles = { uint16_t(2 << 14) };
    // The dir map is present in the first and last input and empty in the others; the grass is in
    // the last two.
    return { TerrainInput(tools::TerrainBlock(slope), tools::DirMapBlock(map)),
             TerrainInput(tools::TerrainBlock(flat), ""), TerrainInput(tools::TerrainBlock(slope), ""),
             TerrainInput(tools::TerrainBlock(slope), "", GrassInput()),
             TerrainInput(tools::TerrainBlock(lake), tools::DirMapBlock(lakeMap), GrassInput()) };
}

} // namespace

// Ends with 2 for wrong arguments, with 1 when some target gave no seeds, and with 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    // Runs before the table is walked, since the makers rely on the fuzz support, such as its
    // scratch directory.
    fuzz::Init();
    // Pairs the directory name of a target with its maker. The std::function lets plain functions
    // and the lambdas that bind a save function stand in one table. The rows run from top to
    // bottom.
    const struct
    {
        const char* target;
        std::function<tSeeds()> write;
    } targets[] = {
        { "arc", ArcSeeds },
        { "zip", ZipSeeds },
        { "pack", PackSeeds },
        { "rlemap", MapSeeds },
        { "matmap", MatMapSeeds },
        { "wav", WavSeeds },
        { "savechuncks", SaveChunckSeeds },
        { "tga", TgaSeeds },
        { "texturefile", TextureFileSeeds },
        { "rsdpertrr", WaterSeeds },
        { "modelfile", ModelFileSeeds },
        { "boneskeleton", BoneSkeletonSeeds },
        { "modeldef", ModelDefSeeds },
        { "animpak", AnimPakSeeds },
        { "modelskin", ModelSkinSeeds },
        { "dataitem", DataItemSeeds },
        { "defpool", DefPoolSeeds },
        { "consoleconfig", ConsoleSeeds },
        { "cmdline", CmdLineSeeds },
        { "savefields",
          [] {
              // The three usual variants, and a fourth seed saved with kOtherSlot in place of the
              // variant number.
              tSeeds seeds = StreamSeeds(fuzz::SaveWorld);
              seeds.push_back(Stream([](cStream* stream) { return fuzz::SaveWorld(stream, fuzz::kOtherSlot); }));
              return seeds;
          } },
        { "scrfields", [] { return StreamSeeds(fuzz::SaveScrObject); } },
        { "scrstate", [] { return StreamSeeds(fuzz::SaveScrState); } },
        { "exp", ExpSeeds },
        { "luabuffer", LuaBufferSeeds },
        { "interp", InterpSeeds },
        { "level", LevelSeeds },
        { "pathgrid", PathGridSeeds },
        { "areapath", AreaPathSeeds },
        { "physman", PhysManSeeds },
        { "rigidbody", RigidBodySeeds },
        { "rigidworld", RigidWorldSeeds },
        { "vehicle", VehicleSeeds },
        { "terrain", TerrainSeeds },
        // Last: they make the script system of the game, which then stays.
        { "classmanager", [] { return StreamSeeds(fuzz::SaveScrGame); } },
        { "bsmload", BsmLoadSeeds },
    };
    int status = 0;
    for (const auto& t : targets) {
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / t.target;
        // Creates missing parents too and accepts a directory that is already there, so the tool
        // can be run again on the same DIR.
        std::filesystem::create_directories(dir);
        const tSeeds seeds = t.write();
        // A target without seeds is reported and the loop goes on, so one failure does not cost
        // the others their corpus; the status remembers it.
        if (seeds.empty()) {
            fprintf(stderr, "%s: no seeds written\n", t.target);
            status = 1;
        }
        // The names count from seed-1. Binary mode keeps newline bytes in the seeds as they are.
        for (size_t i = 0; i < seeds.size(); i++)
            std::ofstream(dir / ("seed-" + std::to_string(i + 1)), std::ios::binary) << seeds[i];
    }
    return status;
}
