// The model manager's cache: names, instances, precache passes, clearing,
// releasing, pack parts and model archives.

#include <gtest/gtest.h>
#include <string>

#include "engine/core/io/FileManager.h"
#include "engine/core/io/MemFile.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelFile.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/terrain/LightEngine.h"
#include "support/LogCapture.h"
#include "support/ModelFakes.h"
#include "support/Raises.h"

namespace {

// The form in which the manager caches names: lower case, forward slashes and a leading slash.
// Tests ask in other spellings and look the result up by this one.
constexpr const char* kDef = "/objects/a/a.model";
constexpr const char* kSkin = "/objects/a/a.skin";

class ModelManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Models.m_Defs = { kDef, "/objects/b/b.model", "/objects/c/c.model", "/objects/d/d.model" };
        // The skin names its definition and its make-ups. No other skin is in the catalogue, so
        // any other skin name fails to load.
        m_Models.m_Skins[kSkin] = { kDef, { "Default", "Blue" }, "" };
        // The switch is static and outlives a test. It is cleared on both sides because a failed
        // assertion can leave the test body before it resets the switch.
        test::cCatalogueInstance::s_bRaiseInSetSkin = false;
    }
    void TearDown() override { test::cCatalogueInstance::s_bRaiseInSetSkin = false; }

    test::cCatalogueModels m_Models;
};

// Notes, when its skeleton is told loading has finished, whether the archive's skin is in.
class cProbeBone : public cBoneStatic
{
public:
    // Records true if the skin is already cached at this moment, so the collected values show when
    // the finishing pass ran. s_pModels has to be set before an archive is loaded.
    void PostLoad() override { s_Seen.push_back(s_pModels->FindModelSkin(kSkin) != nullptr); }
    static inline cModelManager* s_pModels = nullptr;
    // Static because the loaders make the bones themselves; the test empties it before reading an
    // archive.
    static inline std::vector<bool> s_Seen;
};

// A definition that reads a bone count and makes that many probe bones; a skin that
// reads the name of its definition and attaches to it, with one probe bone of sizes.
class cArchiveDef : public cModelDef
{
public:
    bool Load(cModelFileLoad* reader) override
    {
        m_pSkeleton = new cBoneSkeleton;
        // The count is a single byte, and a count of 0 leaves an empty skeleton.
        for (uint8_t n = reader->ReadU8(); n > 0; n--)
            m_pSkeleton->AddBone(new cProbeBone);
        return true;
    }
};

class cArchiveSkin : public cModelSkin
{
public:
    explicit cArchiveSkin(cModelManager* models) : m_pModels(models) {}
    // The definition is looked up in the cache, so its record must come earlier in the archive
    // than the skin's; otherwise the load fails.
    bool Load(cModelFileLoad* reader, bool destroyReader) override
    {
        char name[256];
        reader->ReadStaticString(name);
        cModelDef* def = m_pModels->FindModelDef(name);
        if (!def)
            return false;
        // The skin's skeleton of sizes gets a probe bone too, so the test sees whether it is
        // finished along with the definition's skeleton.
        m_pSkeletonSizes = new cBoneSkeleton;
        m_pSkeletonSizes->AddBone(new cProbeBone);
        AttachTo(def);
        return true;
    }
    cModelManager* m_pModels;
};

class cArchiveModels : public cModelManager
{
protected:
    cModelDef* NewModelDef() override { return new cArchiveDef; }
    // The skin gets the manager in order to find its definition by the name in the record, so the
    // definition passed in is not used.
    cModelSkin* NewModelSkin(cModelDef* def) override { return new cArchiveSkin(this); }
};

} // namespace

TEST_F(ModelManagerTest, BadNamesGiveNothingAndSayNothing)
{
    test::cLogCapture log;
    // Null, empty, and names without a directory part are turned down before any load is tried,
    // hence no warning.
    for (const char* name : { (const char*)nullptr, "", "boat", "~boat" })
        EXPECT_EQ(m_Models.GetModel(name, 0), nullptr) << (name ? name : "null");
    EXPECT_FALSE(m_Models.Precache(nullptr));
    EXPECT_FALSE(m_Models.Precache("~boat"));
    // With a directory part the tilde name is accepted, yet it leads to no skin load and no
    // definition.
    EXPECT_TRUE(m_Models.Precache("~doors/boat"));
    EXPECT_EQ(m_Models.m_nSkinLoads, 0);
    EXPECT_EQ(m_Models.GetModelDefCount(), 0);
    EXPECT_EQ(log.Get(), "");
}

TEST_F(ModelManagerTest, MissingFilesAndMakeupsWarn)
{
    test::cLogCapture log;
    // Backslashes, capitals and the absent leading slash are evened out, and the part after the
    // dollar sign names the make-up. The warning shows the path in its cached form but the make-up
    // as it was asked for.
    EXPECT_EQ(m_Models.GetModel("Objects\\A\\a.skin$Red", 0), nullptr);
    EXPECT_TRUE(log.Has("WARNING: Makeup Red not found in skin file /objects/a/a.skin!\n"));
    // The skin stays cached: asking again loads nothing.
    EXPECT_NE(m_Models.FindModelSkin(kSkin), nullptr);
    EXPECT_NE(m_Models.GetModel("Objects\\A\\a.skin$blue", 0), nullptr);
    // Two requests, one load: the failure was in the make-up, so the skin read for it serves the
    // second request, where "blue" matches "Blue".
    EXPECT_EQ(m_Models.m_nSkinLoads, 1);

    EXPECT_EQ(m_Models.GetModel("objects/x/x.skin", 0), nullptr);
    EXPECT_TRUE(log.Has("WARNING: Skin /objects/x/x.skin not found!\n"));
    // A skin that failed to load must not stay in the cache as an empty entry, and the same holds
    // for the definition below.
    EXPECT_EQ(m_Models.FindModelSkin("/objects/x/x.skin"), nullptr);
    EXPECT_EQ(m_Models.GetModel("/objects/x/x.model", 0), nullptr);
    EXPECT_TRUE(log.Has("WARNING: Model /objects/x/x.model not found!\n"));
    EXPECT_EQ(m_Models.FindModelDef("/objects/x/x.model"), nullptr);
}

TEST_F(ModelManagerTest, InstancesShareTheSkinUnlessAPrivateCopyIsAsked)
{
    auto* first = static_cast<test::cCatalogueInstance*>(m_Models.GetModel("objects/a/a.skin", 0));
    ASSERT_NE(first, nullptr);
    // The instance keeps the name as the caller spelled it, without the leading slash of the
    // cached form.
    EXPECT_STREQ(first->GetName(), "objects/a/a.skin");
    EXPECT_STREQ(first->m_pMakeup->GetName(), "Default");
    EXPECT_FALSE(first->m_bSawCopyFlag);
    auto* second = static_cast<test::cCatalogueInstance*>(
        m_Models.GetModel("objects/a/a.skin$Blue", cModelManager::MODEL_PRIVATE_SKIN));
    ASSERT_NE(second, nullptr);
    // The request for a private copy travels as a flag on the shared skin, raised just while the
    // instance takes it. The instance saw it, and the skin's flags are back at 0 afterwards.
    EXPECT_TRUE(second->m_bSawCopyFlag);
    cModelSkin* skin = m_Models.FindModelSkin(kSkin);
    EXPECT_EQ(skin->m_dwFlags, 0u);
    // This catalogue instance notes the flag without making a copy, so both instances still point
    // to the one skin, which was loaded once.
    EXPECT_EQ(first->m_pSkin, second->m_pSkin);
    EXPECT_EQ(m_Models.m_nSkinLoads, 1);
    EXPECT_TRUE(m_Models.IsModelValid(first));

    // An error from the instance's skin puts the flag back and leaves no instance.
    test::cLogCapture log;
    test::cCatalogueInstance::s_bRaiseInSetSkin = true;
    const int live = test::cCatalogueInstance::s_nLive;
    // The error leaves GetModel midway, with the flag raised and the new instance half made. Both
    // have to be undone on that path, or later instances would be taken for private ones.
    EXPECT_TRUE(test::RaisesError([&] { m_Models.GetModel("objects/a/a.skin", cModelManager::MODEL_PRIVATE_SKIN); }));
    EXPECT_EQ(skin->m_dwFlags, 0u);
    EXPECT_EQ(test::cCatalogueInstance::s_nLive, live);
    // The two instances made before the error are still listed, and the failed one is not.
    EXPECT_EQ(m_Models.FindModelDef(kDef)->m_Instances.size(), 2u);
    test::cCatalogueInstance::s_bRaiseInSetSkin = false;

    // A released instance is no longer valid; the last one with release takes the definition along.
    cModel* model = first;
    // RemoveModel clears the pointer it is given, so a copy is passed and first keeps the old
    // address for the validity check below.
    m_Models.RemoveModel(&model, 0);
    EXPECT_EQ(model, nullptr);
    EXPECT_FALSE(m_Models.IsModelValid(first));
    EXPECT_NE(m_Models.FindModelDef(kDef), nullptr);
    model = second;
    // With the release argument set and no instance left, the definition goes and takes its skin
    // with it. The first removal passed 0 while another instance was alive, so the definition
    // stayed.
    m_Models.RemoveModel(&model, 1);
    EXPECT_EQ(model, nullptr);
    EXPECT_EQ(m_Models.FindModelDef(kDef), nullptr);
    EXPECT_EQ(m_Models.FindModelSkin(kSkin), nullptr);
    // The pointer is null by now, and removing it again must do nothing.
    m_Models.RemoveModel(&model, 1);
}

TEST_F(ModelManagerTest, APrecachePassDropsWhatTheGameDidNotUse)
{
    for (const char* name : { "/objects/b/b.model", kDef, "/objects/c/c.model", "/objects/d/d.model" })
        ASSERT_NE(m_Models.PrecacheModel(name), nullptr) << name;
    // Outside a pass the brackets do nothing.
    m_Models.BeginPrecache();
    m_Models.EndPrecache();
    EXPECT_EQ(m_Models.GetModelDefCount(), 4);

    test::cLogCapture log;
    m_Models.SetPrecacheMode(1);
    m_Models.BeginPrecache();
    // Asking for an instance inside the pass marks its definition as used, through the skin that
    // leads to it.
    cModel* used = m_Models.GetModel("objects/a/a.skin", 0);
    m_Models.EndPrecache();
    m_Models.SetPrecacheMode(0);
    EXPECT_EQ(log.Count("EndPrecache.\n"), 1);
    // Three unused definitions in a row behind the used one: all three go.
    ASSERT_EQ(m_Models.GetModelDefCount(), 1);
    EXPECT_STREQ(m_Models.GetModelDef(0)->GetName(), kDef);
    // The instance made during the pass must outlive the cleanup that ends it.
    EXPECT_TRUE(m_Models.IsModelValid(used));
}

TEST_F(ModelManagerTest, ClearingKeepsOnlyTheDefinitionsFlaggedToStay)
{
    for (const char* name : { kDef, "/objects/b/b.model", "/objects/c/c.model" })
        ASSERT_NE(m_Models.PrecacheModel(name), nullptr);
    // A live instance does not protect its definition here: this one is cleared although it is in
    // use, and its skin goes too.
    ASSERT_NE(m_Models.GetModel("objects/a/a.skin", 0), nullptr);
    m_Models.FindModelDef("/objects/b/b.model")->m_wFlags |= cModelDef::FLAG_KEEP;
    m_Models.ClearCache();
    ASSERT_EQ(m_Models.GetModelDefCount(), 1);
    EXPECT_STREQ(m_Models.GetModelDef(0)->GetName(), "/objects/b/b.model");
    EXPECT_EQ(m_Models.FindModelSkin(kSkin), nullptr);
}

TEST_F(ModelManagerTest, PackPartsLoadUnderTheirNames)
{
    ASSERT_NE(m_Models.PrecacheSkin(kSkin), nullptr);
    cModelSkin* skin = m_Models.FindModelSkin(kSkin);
    // An animation pak is named by its file title in upper case, and found again without regard to case.
    cModelAnimPak* walk = CreateInstanceByName<cModelAnimPak>("ModelAnimPak");
    // Named in lower case on purpose, so that the lookup below has to ignore case to find it.
    walk->SetName("walk.ap");
    skin->m_pDef->AddAnimPak(walk);
    // The title of this path is Walk.Ap, which matches the pak already there, so nothing is added.
    // An empty name or a null skin adds nothing either, and the count stays at 1.
    m_Models.PrecacheAnimPak(skin, "Anims\\Sub\\Walk.Ap", nullptr);
    m_Models.PrecacheAnimPak(skin, "", nullptr);
    m_Models.PrecacheAnimPak(nullptr, "run.ap", nullptr);
    EXPECT_EQ(skin->m_pDef->m_AnimPaks.size(), 1u);
    // The part's bytes: an empty pak.
    cModelAnimPak empty;
    cModelFileSaveMem bytes;
    // Letting the pak write itself keeps these bytes in step with the format its loader expects.
    // They must outlive the memory file opened over them.
    ASSERT_TRUE(empty.Write(&bytes));
    cMemFile file;
    ASSERT_EQ(file.Open(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize()), 1);
    m_Models.PrecacheAnimPak(skin, "anims/run.ap", &file);
    ASSERT_EQ(skin->m_pDef->m_AnimPaks.size(), 2u);
    EXPECT_STREQ(skin->m_pDef->m_AnimPaks[1]->GetName(), "RUN.AP");

    // A skin part already cached is the cached skin; one that reaches no definition gives none.
    EXPECT_EQ(m_Models.PrecacheSkin("Objects\\A\\A.SKIN", nullptr), skin);
    EXPECT_EQ(m_Models.PrecacheSkin("Skins\\angler.skin", nullptr), nullptr);
    EXPECT_EQ(m_Models.FindModelSkin("/skins/angler.skin"), nullptr);
    // A definition part is cached once, whatever it held.
    m_Models.PrecacheModel("Models\\rod.model", nullptr);
    m_Models.PrecacheModel("models/ROD.model", nullptr);
    EXPECT_EQ(m_Models.GetModelDefCount(), 2);
    EXPECT_NE(m_Models.FindModelDef("/models/rod.model"), nullptr);
}

TEST(ModelManagerArchive, LoadsEveryRecordThenFinishesTheSkeletons)
{
    test::cLogCapture log(test::cLogCapture::TEMP_DIR);
    {
        cModelFileSaveStd file("a.qva");
        // The header holds the archive's signature and version. After it, each record is a
        // signature, the cached name, and a body that the definition or skin reads for itself.
        file.WriteHeader(ModelSignature("QVMA"), 0x0100);
        file.WriteU32(ModelSignature("QVMF"));
        file.WriteString(kDef);
        // Written as one raw byte, matching the single byte cArchiveDef reads for its bone count.
        const uint8_t bones = 2;
        file.Write(&bones, 1);
        file.WriteU32(ModelSignature("QVSF"));
        file.WriteString(kSkin);
        // The body of the skin record: the name of the definition written just before it, which
        // has to be cached by now.
        file.WriteString(kDef);
        // A record of an unknown kind ends the reading: what came before it stays loaded, and the
        // archive still counts as read.
        file.WriteU32(ModelSignature("QVXX"));
        file.WriteString("/objects/never/read.skin");
        // Closed before the archive is opened for reading, so that all of it is on disk.
        ASSERT_TRUE(file.Close());
    }
    cFileManager* const previous = g_pFileManager;
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory((log.Dir().Path().string() + "/").c_str(), 0);
    {
        // The inner block destroys this manager before the file manager it reads through is
        // deleted.
        cArchiveModels models;
        cProbeBone::s_pModels = &models;
        cProbeBone::s_Seen.clear();
        EXPECT_TRUE(models.PrecacheArchive("a.qva"));
        EXPECT_EQ(models.GetModelDefCount(), 1);
        ASSERT_NE(models.FindModelSkin(kSkin), nullptr);
        EXPECT_EQ(models.FindModelSkin(kSkin)->m_pDef, models.FindModelDef(kDef));
        // Both skeletons were finished, and only once the skin was in.
        EXPECT_EQ(cProbeBone::s_Seen, (std::vector<bool>{ true, true, true }));

        // An archive that cannot be opened raises an error instead of returning false, and names
        // the file in the log.
        EXPECT_TRUE(test::RaisesError([&] { models.PrecacheArchive("none.qva"); }));
        EXPECT_TRUE(log.Has("Could not open file none.qva\n"));
    }
    delete g_pFileManager;
    g_pFileManager = previous;
}

TEST(ModelManagerLife, TheRenderInterfaceMakesItAfterItsOtherManagersAndReleasesItFirst)
{
    // A manager between the light engine (30) and the models notes what exists when it is made and released.
    static std::vector<std::string> s_Seen;
    // Managers are made in rising order of their number. Both this and s_Seen are static: the
    // registry is handed an address, and lambdas without captures can use a static directly.
    static constexpr tRenderManager kProbe = {
        35, [] { s_Seen.push_back(g_pModelManager ? "init: models" : "init: none"); },
        [] { s_Seen.push_back(g_pModelManager ? "done: models" : "done: none"); } };
    RegisterRenderManager(&kProbe);
    InitRenderInterface();
    ASSERT_NE(g_pModelManager, nullptr);
    EXPECT_NE(g_pLightEngine, nullptr);
    DoneRenderInterface();
    EXPECT_EQ(g_pModelManager, nullptr);
    // At 35 the models do not exist yet, so they are made later. At release they are already gone,
    // so the managers are released in the reverse of the order they were made.
    EXPECT_EQ(s_Seen, (std::vector<std::string>{ "init: none", "done: none" }));
}
