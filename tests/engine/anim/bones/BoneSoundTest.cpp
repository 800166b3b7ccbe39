// Sound bones: the calls that start a source, the random choice, the surface
// index expressions, the surface probe and the model-file record.

#include "engine/anim/bones/BoneSound.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/math/RayHit.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelMesh.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "engine/sound/SndManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspTree.h"
#include "support/FlatTerrain.h"
#include "support/LakeLevel.h"
#include "support/LogCapture.h"
#include "support/Raises.h"

namespace {

// Records the source calls in order.
class cSourceLog : public cSndManagerBase
{
public:
    using cSndManagerBase::Stop;
    // Handles count up from 0 in load order, so for the first bone of a test they equal its sound
    // slots. "missing" is the one name that fails, with -1.
    int LoadSound(const char* name) override { return std::string(name) == "missing" ? -1 : m_nLoaded++; }
    // Logs the request even when the sound is invalid. Every valid one gets the same handle, 7, so
    // sources are told apart only by the id set on them.
    int NewSource(int proto) override
    {
        Log("NewSource " + std::to_string(proto));
        m_Protos.push_back(proto);
        return proto < 0 ? -1 : 7;
    }
    bool Set_tVect3(int, int property, const tVect3& v) override
    {
        Log("Set_tVect3 " + std::to_string(property));
        // Property 26 is the velocity the Doppler test reads back; other vectors are only logged.
        if (property == 26)
            m_vVelocity = v;
        return true;
    }
    bool Set_float(int, int property, float value) override
    {
        // std::to_string prints six decimals, which is why expected calls read "1.000000".
        Log("Set_float " + std::to_string(property) + " " + std::to_string(value));
        return true;
    }
    bool SourceSetId(int, int id) override
    {
        m_nId = id;
        Log("SourceSetId");
        return true;
    }
    // Only the id set last counts as the owner, whichever source is asked about.
    bool SourceHasId(int, int id) override { return id == m_nId; }
    // The comma operator logs first and then returns true, so starting a source always succeeds.
    bool Play(int) override { return Log("Play"), true; }
    bool Stop(int, int) override { return Log("Stop"), true; }
    void Log(const std::string& call) { m_Calls.push_back(call); }

    std::vector<std::string> m_Calls;
    std::vector<int> m_Protos;
    tVect3 m_vVelocity = g_vZero;
    int m_nLoaded = 0;
    int m_nId = 0;
};

class cServerManager : public cObjManager
{
public:
    int IsServer() override { return m_nServer; }
    // Tests set this to 0 to act as a client; the default lets bones play.
    int m_nServer = 1;
};

// Links up the chain a bone follows to learn whether it may play: skeleton, model, owner, object
// manager. Breaking a link, or making the manager a client, silences it.
class BoneSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pPreviousSound = g_pSndManager;
        m_pPreviousModels = g_pModelManager;
        g_pSndManager = &m_Sound;
        g_pModelManager = &m_Models;
        m_Owner.m_pObjManager = &m_Objects;
        m_Model.SetSavedOwner(&m_Owner);
        m_Skeleton.m_pModel = &m_Model;
        // The last surface probe is shared by all step bones, so a result from an earlier test
        // could otherwise answer for this one.
        cBoneSoundStep::ResetProbe();
    }
    void TearDown() override
    {
        // Goes ahead of restoring the sound manager, so that calls a bone makes while it is
        // destroyed land in the log and not in the real one.
        for (cBoneStatic* bone : m_Bones)
            bone->Destroy();
        g_pLevel = nullptr;
        g_pSndManager = m_pPreviousSound;
        g_pModelManager = m_pPreviousModels;
    }
    // A loaded bone of the rig's skeleton with these sounds, updated even without animation.
    template <typename T>
    T* Bone(const std::vector<const char*>& sounds)
    {
        auto* bone = static_cast<T*>(T::CreateModel());
        m_Bones.push_back(bone);
        bone->m_pSkeleton = &m_Skeleton;
        bone->m_byIndex = 0;
        // The base version is named explicitly because a step bone's own SetParam takes the
        // parameter name as a surface expression and would raise an error on "sound".
        for (const char* sound : sounds)
            bone->cBoneSound::SetParam("sound", sound);
        // Must follow the names, since this is where they are loaded into handles.
        bone->PostLoad();
        // Assigned, not added: this also clears the visible bit, so every bone starts switched off
        // and the first Switch(bone, true) is a real change.
        bone->m_wFlags = cBoneSound::FLAG_UPDATE_ALWAYS;
        return bone;
    }
    // Sets the bit and then updates, because the bone compares the bit with its started flag only
    // in Update.
    static void Switch(cBoneSound* bone, bool on)
    {
        bone->m_wFlags = uint16_t(on ? bone->m_wFlags | cBoneStatic::FLAG_VISIBLE
                                     : bone->m_wFlags & ~cBoneStatic::FLAG_VISIBLE);
        bone->Update(0.1f);
    }

    cSourceLog m_Sound;
    cModelManager m_Models;
    cServerManager m_Objects;
    cObjEntity m_Owner;
    cModelMesh m_Model;
    cBoneSkeleton m_Skeleton;
    std::vector<cBoneStatic*> m_Bones;
    cSndManagerBase* m_pPreviousSound = nullptr;
    cModelManager* m_pPreviousModels = nullptr;
};

TEST_F(BoneSoundTest, SwitchingOnStartsAPlacedDisposableSourceOwnedByTheBone)
{
    cBoneSound* bone = Bone<cBoneSound>({ "motor" });
    Switch(bone, true);
    const std::vector<std::string> expected = { "NewSource 0", "Set_tVect3 22", "Set_float 5 1.000000", "SourceSetId",
                                                "Play" };
    EXPECT_EQ(m_Sound.m_Calls, expected);
    // The id is the bone's own address cut to an int, which ties the source to this bone.
    EXPECT_EQ(m_Sound.m_nId, int(intptr_t(bone)));
    EXPECT_TRUE(bone->m_wFlags & cBoneSound::FLAG_STARTED);

    // Still on: the source only follows the bone; off without the stop bit lets it play out.
    m_Sound.m_Calls.clear();
    Switch(bone, true);
    Switch(bone, false);
    // One position call per update, including the one that switches off, and neither Play nor
    // Stop.
    EXPECT_EQ(m_Sound.m_Calls, (std::vector<std::string>{ "Set_tVect3 22", "Set_tVect3 22" }));
    EXPECT_FALSE(bone->m_wFlags & cBoneSound::FLAG_STARTED);

    bone->m_wFlags |= cBoneSound::FLAG_STOP_ON_HIDE;
    Switch(bone, true);
    m_Sound.m_Calls.clear();
    Switch(bone, false);
    EXPECT_EQ(m_Sound.m_Calls.back(), "Stop");
    // A stopped source is forgotten at once; one left to play out is not stopped through this
    // path.
    EXPECT_EQ(bone->m_nSource, -1);

    // Left by its animation while playing, the bone counts as switched off.
    Switch(bone, true);
    // The bone is still visible but has no animation and no longer asks for updates, so the next
    // Update stops it without placing the source again. The stop bit set earlier still applies.
    bone->m_wFlags &= ~cBoneSound::FLAG_UPDATE_ALWAYS;
    m_Sound.m_Calls.clear();
    bone->Update(0.1f);
    EXPECT_EQ(m_Sound.m_Calls, std::vector<std::string>{ "Stop" });
    EXPECT_FALSE(bone->m_wFlags & cBoneSound::FLAG_STARTED);
}

TEST_F(BoneSoundTest, TheProbeFindsTerrainAndWaterAndIsSharedWithinATenth)
{
    cBoneSoundStep* foot = Bone<cBoneSoundStep>({});
    m_Model.SetSavedOwner(nullptr);  // a two-unit probe
    cBspTree rooms;
    ASSERT_TRUE(tools::ReadLevel(rooms, tools::BoxRoomsLevel()));
    // Flat ground at height 50: a foot at 51 is 1 above it, within the reach of the two-unit
    // probe.
    rooms.m_pTerrain = new test::cFlatTerrain(50.0f);
    g_pLevel = &rooms;
    const tVect3 onTerrain(400.0f, 51.0f, 300.0f);
    foot->SetPosRel(&onTerrain);
    EXPECT_EQ(foot->ProbeSurface(), 128);
    // Another bone near the same point reuses the probe, even over other ground.
    g_pLevel = nullptr;
    cBoneSoundStep* other = Bone<cBoneSoundStep>({});
    // 0.05 away in x and in z, inside the tenth within which a result is reused.
    const tVect3 near(400.05f, 51.0f, 300.05f);
    other->SetPosRel(&near);
    EXPECT_EQ(other->ProbeSurface(), 128);

    std::string why;
    cBspTree lake;
    ASSERT_TRUE(test::LoadLake(lake, why)) << why;
    g_pLevel = &lake;
    // Far from the last probed point, so the stored result does not apply and the lake is really
    // probed.
    const tVect3 aboveWater(3.0f, 0.5f, 3.0f);
    foot->SetPosRel(&aboveWater);
    EXPECT_EQ(foot->ProbeSurface(), 6);
    // The level is local to this test and is gone before TearDown runs, so the global must let go
    // of it here.
    g_pLevel = nullptr;
}

TEST_F(BoneSoundTest, ThreeSoundsNeverRepeatInARowAndOneAlwaysPlays)
{
    cBoneSound* bone = Bone<cBoneSound>({ "a", "b", "c" });
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 1000; i++) {
        // Each on and off pair starts exactly one source, so 1000 rounds must give 1000 entries.
        Switch(bone, true);
        Switch(bone, false);
    }
    ASSERT_EQ(m_Sound.m_Protos.size(), 1000u);
    for (size_t i = 0; i < m_Sound.m_Protos.size(); i++) {
        // Works as an index because this bone loaded first and its handles are 0, 1 and 2.
        seen[size_t(m_Sound.m_Protos[i])]++;
        if (i > 0) {
            ASSERT_NE(m_Sound.m_Protos[i], m_Sound.m_Protos[i - 1]) << i;
        }
    }
    // An even choice gives about 333 each; 200 leaves wide room for chance while still catching a
    // sound that is hardly ever picked.
    for (int n : seen)
        EXPECT_GT(n, 200);

    // The rule against repeats cannot hold with one sound, so slot 0 is returned every time.
    cBoneSound* single = Bone<cBoneSound>({ "only" });
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(single->SelectSound(), 0);
}

TEST_F(BoneSoundTest, OnlyAModelOwnedOnTheLocalServerPlays)
{
    m_Objects.m_nServer = 0;
    cBoneSound* client = Bone<cBoneSound>({ "a" });
    Switch(client, true);
    EXPECT_EQ(client->m_nCanPlay, 0);
    m_Model.SetSavedOwner(nullptr);
    // Back to a server, so that the missing owner is the only thing keeping the second bone
    // silent. A new bone is used so that nothing decided for the first carries over.
    m_Objects.m_nServer = 1;
    cBoneSound* orphan = Bone<cBoneSound>({ "a" });
    Switch(orphan, true);
    EXPECT_EQ(orphan->m_nCanPlay, 0);
    // Neither bone got as far as asking for a source.
    EXPECT_TRUE(m_Sound.m_Calls.empty());
}

TEST_F(BoneSoundTest, DopplerGivesAVelocityOnlyForATimeStep)
{
    cBoneSound* bone = Bone<cBoneSound>({ "a" });
    bone->SetParam("doppler", "2.5");
    EXPECT_FLOAT_EQ(bone->m_fDoppler, 2.5f);
    Switch(bone, true);
    const tVect3 moved(1.0f, 0.0f, 0.0f);
    bone->SetPosRel(&moved);
    bone->Update(0.5f);
    // 1 unit in 0.5 s is 2 units per second, times the Doppler factor 2.5 gives 5.
    EXPECT_FLOAT_EQ(m_Sound.m_vVelocity.x, 5.0f);
    // A marker value: it must survive the update with a zero step, for which no speed can be
    // computed.
    m_Sound.m_vVelocity = tVect3(9, 9, 9);
    bone->Update(0.0f);
    EXPECT_FLOAT_EQ(m_Sound.m_vVelocity.x, 9.0f);
    bone->Update(0.5f);
    // The bone has not moved since, so a real time step now writes 0 over the marker.
    EXPECT_FLOAT_EQ(m_Sound.m_vVelocity.x, 0.0f);
}

TEST_F(BoneSoundTest, ParametersAndUnloadableSounds)
{
    // Created before the bone, because the failed load is logged while Bone() runs PostLoad.
    test::cLogCapture log;
    cBoneSound* bone = Bone<cBoneSound>({ "missing" });
    EXPECT_NE(log.Text().find("Could not load sound missing in BoneSound"), std::string::npos);
    EXPECT_TRUE(test::RaisesError([&] { bone->SetParam("volume", "1"); }));
    cBoneSoundStep* step = Bone<cBoneSoundStep>({});
    // A step bone expects surface numbers as the parameter name, so "sound" is an invalid
    // expression here.
    EXPECT_TRUE(test::RaisesError([&] { step->SetParam("sound", "grass"); }));
}

TEST_F(BoneSoundTest, StepExpressionsAddOneSoundPerIndex)
{
    struct tCase
    {
        const char* expr;
        std::vector<int16_t> indices;
    };
    // "2,5-7" is a single index followed by an inclusive range and gives four entries with the
    // same name. A range that runs backwards, as in "4-2", keeps only its start. 32767 is the
    // largest value the 16-bit index can hold.
    const std::vector<tCase> cases = {
        { "2,5-7", { 2, 5, 6, 7 } },
        { "4-2", { 4 } },
        { "0", { 0 } },
        { "32767", { 32767 } },
    };
    for (const tCase& c : cases) {
        // A new bone for each case, since SetParam adds to the sounds already there.
        cBoneSoundStep* bone = Bone<cBoneSoundStep>({});
        bone->SetParam(c.expr, "grass");
        // Must stop the test on a mismatch, because the loop reads the arrays up to the expected
        // count.
        ASSERT_EQ(bone->m_wSoundCount, c.indices.size()) << c.expr;
        for (size_t i = 0; i < c.indices.size(); i++) {
            EXPECT_EQ(bone->m_pSoundIndices[i], c.indices[i]) << c.expr;
            EXPECT_STREQ(bone->m_ppSoundNames[i], "grass");
        }
    }
    struct tBad
    {
        const char* expr;
        const char* message;
    };
    // The reported position counts characters from 1: in "3,-4" the bad part starts at 3. Negative
    // numbers, text, and values above 32767 such as 40000 are refused, both as single indices and
    // as range ends.
    const std::vector<tBad> bad = {
        { "x", "Invalid BoneSounStep index expression x at index 1 sound name grass!" },
        { "3,-4", "Invalid BoneSounStep index expression -4 at index 3 sound name grass!" },
        { "3-y", "Invalid BoneSoundStep interval expression y at index 3 sound name grass!" },
        { "0-70000", "Invalid BoneSoundStep interval expression 70000 at index 3 sound name grass!" },
        { "40000", "Invalid BoneSounStep index expression 40000 at index 1 sound name grass!" },
    };
    for (const tBad& b : bad) {
        // A log per case, so a message from an earlier expression cannot satisfy this one.
        test::cLogCapture log;
        cBoneSoundStep* bone = Bone<cBoneSoundStep>({});
        EXPECT_TRUE(test::RaisesError([&] { bone->SetParam(b.expr, "grass"); })) << b.expr;
        EXPECT_NE(log.Text().find(b.message), std::string::npos) << b.expr << ": " << log.Text();
    }
}

TEST_F(BoneSoundTest, StepSoundFallsBackToAnySurface)
{
    cBoneSoundStep* bone = Bone<cBoneSoundStep>({});
    bone->SetParam("2,5-7", "grass");
    bone->SetParam("128", "earth");
    // Index -1 marks a sound for any surface. The slots are now 0 for surface 2, 1 to 3 for 5 to
    // 7, 4 for 128 and 5 for any.
    bone->AddSound("any", -1);
    // Repeated because the choice among several sounds may vary from call to call.
    for (int i = 0; i < 20; i++) {
        EXPECT_EQ(bone->SelectIndexedSound(128), 4);
        const int grass = bone->SelectIndexedSound(6);
        EXPECT_TRUE(grass >= 1 && grass <= 3) << grass;
        // No entry names surface 9, so the sound for any surface answers.
        EXPECT_EQ(bone->SelectIndexedSound(9), 5);
    }
    cBoneSoundStep* strict = Bone<cBoneSoundStep>({});
    strict->SetParam("1,2", "wood");
    // Without an entry for any surface, an unlisted one finds no sound and gives -1.
    EXPECT_EQ(strict->SelectIndexedSound(3), -1);
}

TEST_F(BoneSoundTest, RecordsRoundTripAndClonesShareTheSounds)
{
    cBoneSoundStep* bone = Bone<cBoneSoundStep>({});
    bone->SetParam("2,5-6", "grass");
    bone->AddSound("any", -1);
    // Goes to the base for the same reason as in Bone(): the step version would parse "doppler" as
    // a surface expression.
    bone->cBoneSound::SetParam("doppler", "0.5");
    bone->SetName("foot");
    cModelFileSaveMem save;
    ASSERT_TRUE(bone->Save(&save));
    cModelFileLoadMem load(save.GetData(), save.GetSize());
    EXPECT_EQ(ReadModelTypeId(&load), 0x1D7F);
    auto* read = static_cast<cBoneSoundStep*>(cBoneSoundStep::CreateModel());
    // Listed before loading, so the bone is still destroyed if a later ASSERT leaves the test
    // early.
    m_Bones.push_back(read);
    read->Load(&load);
    EXPECT_EQ(load.GetRemaining(), 0u);
    // Surfaces 2, 5 and 6 plus the entry for any surface.
    ASSERT_EQ(read->m_wSoundCount, 4);
    EXPECT_FLOAT_EQ(read->m_fDoppler, 0.5f);
    EXPECT_STREQ(read->m_ppSoundNames[3], "any");
    EXPECT_EQ(read->m_pSoundIndices[2], 6);
    EXPECT_EQ(read->m_pSoundIndices[3], -1);

    cBoneStatic* clone = bone->Clone(&m_Skeleton, false);
    m_Bones.push_back(clone);
    // Confirms the class before the cast below relies on it.
    ASSERT_TRUE(clone->IsKindOf(&cBoneSoundStep::s_Replicator));
    auto* copy = static_cast<cBoneSoundStep*>(clone);
    // Compares the pointers, not the contents: the clone uses the original's name, handle and
    // index arrays instead of copies.
    EXPECT_EQ(copy->m_ppSoundNames, bone->m_ppSoundNames);
    EXPECT_EQ(copy->m_pSoundHandles, bone->m_pSoundHandles);
    EXPECT_EQ(copy->m_pSoundIndices, bone->m_pSoundIndices);
}

} // namespace
