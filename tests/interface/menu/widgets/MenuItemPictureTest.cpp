/*
 * Checks the photo widget, which builds its scene from a list of elements, models and images, that
 * a link provider fills in. UpdateLink compares the provider's list with the one held, keeps or
 * reads the parts, and hangs the fish on the angler once everything has loaded; Draw shows either
 * the scene or a loading text. The fixture replaces the global model, shader, file and reader
 * objects, so loads finish at once and each request is recorded. Tests change the photo by editing
 * g_Photo between two calls of UpdateLink.
 */
#include "interface/menu/widgets/MenuItemPicture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/io/FileManager.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/MenuAsyncReader.h"
#include "game/base/core/StrFuncs.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/widgets/MenuModelView.h"
#include "support/MenuPrints.h"
#include "support/RecordingRender.h"

namespace {

// A model that hangs others on its bones by name and counts its draws.
class cPoseModel : public cModel
{
public:
    // Only the parent link and the bone's name are kept. The tests read the parent to see who
    // holds whom, and the count of names to catch a second attachment.
    bool AttachModel(cModel* model, const char* tag) override
    {
        model->m_pParent = this;
        m_Attached.push_back(tag);
        return true;
    }
    void DettachModel(cModel* model) override { model->m_pParent = nullptr; }
    void Draw() override { ++m_nDraws; }
    // Keeps x alone, so a scale that differed between axes would go unnoticed here.
    void SetScaleRel(const tVect3* scale) override { m_fScale = scale->x; }
    void SetPos(const tVect3* pos) override { m_vPos = *pos; }
    void SetRotRelAngles(const tVect3* angles) override { m_vAngles = *angles; }
    std::vector<std::string> m_Attached;
    int m_nDraws = 0;
    float m_fScale = 0.0f;
    tVect3 m_vPos{ 0.0f, 0.0f, 0.0f };
    tVect3 m_vAngles{ 0.0f, 0.0f, 0.0f };
};

// Models of the names it knows, counted; others cannot be made.
class cPoseModels : public cModelManager
{
public:
    // The name is noted before the check, so m_Made lists failed requests too, while m_nLive
    // counts only models that were really made.
    cModel* GetModel(const char* name, int) override
    {
        m_Made.push_back(name);
        if (std::string(name).find("missing") != std::string::npos)
            return nullptr;
        ++m_nLive;
        return new cPoseModel;
    }
    void RemoveModel(cModel** model, int) override
    {
        delete *model;
        *model = nullptr;
        --m_nLive;
    }
    std::vector<std::string> m_Made;
    int m_nLive = 0;
};

// "modelMask" is 20, "pic" 21; nothing else loads.
class cPhotoShaders : public cShaderManager
{
public:
    int LoadShader(const char* name) override
    {
        const std::string n = name;
        return n == "modelMask" ? 20 : n == "pic" ? 21 : -1;
    }
    // The manager's own address stands in for a shader, to be non-null. It is no cShader, so
    // nothing may read through it.
    cShader* GetShader(int) override { return reinterpret_cast<cShader*>(this); }
    void DeleteShader(int index) override { m_Released.push_back(index); }
    std::vector<int> m_Released;
};

// One row of the test's photo, with plain literals that TestPhoto turns into a full element.
struct tSpec
{
    const char* name;
    const char* anim;
    float scale;
    uint8_t kind;
};
// Global because the provider has no object to read from. The fixture's constructor fills it anew,
// so a test's edits do not reach the next test.
std::vector<tSpec> g_Photo;

// Stands in for the link's provider and appends one element per row of g_Photo. Shader and task
// start at -1 and the model at null, so whatever a test finds there later was put there by
// loading.
void TestPhoto(cList<tPictureElement>* elements)
{
    for (const tSpec& spec : g_Photo) {
        tPictureElement element = {};
        // Each element gets its own copies of the strings, so the literals in g_Photo are never
        // handed to the widget. The name also serves as the pack's name.
        element.m_pszName = spec.name ? GetStringCopy(spec.name) : nullptr;
        element.m_pszPack = spec.name ? GetStringCopy(spec.name) : nullptr;
        element.m_pszAnim = spec.anim ? GetStringCopy(spec.anim) : nullptr;
        element.m_nShader = -1;
        element.m_fScale = spec.scale;
        element.m_nTask = -1;
        element.m_byKind = spec.kind;
        elements->Add(element);
    }
}

// A picture on the test's photo.
struct cTestPicture : cMenuItemPicture
{
    // Sets the id, kind and provider directly in place of a Link call. The kind has to match the
    // provider's signature, since the cast hides its type.
    void Provide()
    {
        m_byLinkId = LINK_HS_LARGE_CAPTURE;
        m_byLinkKind = LINK_KIND_PICTURE;
        m_pfnLink = reinterpret_cast<tLinkProvider>(TestPhoto);
    }
};

class MenuItemPicture : public ::testing::Test
{
protected:
    // The initialiser list saves the global managers before the body replaces them. m_Render is
    // declared ahead of m_Scope, so it exists when the scope takes its address.
    MenuItemPicture()
        : m_Render(640, 480), m_Scope(&m_Render), m_pModels(g_pModelManager), m_pShaders(g_pShaderManager),
          m_pFiles(g_pFileManager)
    {
        g_pModelManager = &m_Models;
        g_pShaderManager = &m_Shaders;
        // Without packs on disk every read completes at once.
        g_pFileManager = nullptr;
        g_pMenuAsyncReader = &m_Reader;
        // The order matters: the tests address the angler as element 0, the image as 1 and the
        // fish as 2.
        g_Photo = { { "human", "foto_1", 0.02f, tPictureElement::MODEL },
                    { "pic", nullptr, 0.0f, tPictureElement::IMAGE },
                    { "fish", "foto_1", 0.65f, tPictureElement::MODEL } };
    }
    // This body runs before the members are destroyed, so no global is left pointing at a dead
    // fake.
    ~MenuItemPicture() override
    {
        g_pMenuAsyncReader = nullptr;
        g_pModelManager = m_pModels;
        g_pShaderManager = m_pShaders;
        g_pFileManager = m_pFiles;
    }
    // The cast holds because m_Models makes nothing but cPoseModel. The result is null for an
    // element without a model.
    cPoseModel* ModelOf(const cMenuItemPicture& picture, int index)
    {
        return static_cast<cPoseModel*>(picture.GetElements().GetAt(index)->m_pModel);
    }
    test::cRecordingRender m_Render;
    test::cRenderScope m_Scope;
    test::cPrintingMenus m_Menus;
    cPoseModels m_Models;
    cPhotoShaders m_Shaders;
    cMenuAsyncReader m_Reader;
    cModelManager* m_pModels;
    cShaderManager* m_pShaders;
    cFileManager* m_pFiles;
};

} // namespace

TEST_F(MenuItemPicture, IsMadeForItsTypeWithTheMask)
{
    const auto item = CreateMenuItem(MENU_ITEM_PICTURE);
    auto* picture = dynamic_cast<cMenuItemPicture*>(item.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetMaskShader(), 20);
    EXPECT_TRUE(picture->IsLoaded()) << "an empty photo counts as loaded";
}

TEST_F(MenuItemPicture, TheFishHangsInTheAnglersHandOnceAllHaveLoaded)
{
    cTestPicture picture;
    picture.SetPosition(100, 100, 340, 340);
    picture.Provide();
    // Drawn before the first UpdateLink, with no elements yet. The angler's draw count of 1
    // further down therefore comes from the second Draw alone.
    picture.Draw();
    picture.UpdateLink();
    ASSERT_TRUE(picture.IsLoaded());
    cPoseModel* human = ModelOf(picture, 0);
    cPoseModel* fish = ModelOf(picture, 2);
    EXPECT_EQ(human->m_Attached, std::vector<std::string>{ "BipLHand" });
    EXPECT_EQ(fish->m_pParent, human);
    EXPECT_FLOAT_EQ(fish->m_fScale, 0.65f);
    EXPECT_EQ(picture.GetElements().GetAt(1)->m_nShader, 21);

    picture.Draw();
    EXPECT_EQ(human->m_nDraws, 1);
    // The rectangle is 340 - 100 = 240 high, so the scale becomes 0.024 in place of the 0.02 given
    // by the photo.
    EXPECT_FLOAT_EQ(picture.GetElements().GetAt(0)->m_fScale, 240.0f * 0.0001f) << "the base scaled by the height";
    EXPECT_FLOAT_EQ(m_Render.GetCamera().m_fFov, 10.0f);

    // An image has no animation, so the photo compares as changed: its parts are taken over by their packs.
    picture.UpdateLink();
    // The two requests are the angler and the fish from the first update; the image goes through
    // the shader manager and is not counted here.
    EXPECT_EQ(m_Models.m_Made.size(), 2u) << "the same photo reads nothing";
    EXPECT_EQ(ModelOf(picture, 0), human);
    EXPECT_EQ(fish->m_pParent, human);
    // Closing has to return both models and empty the list, which is why the live count falls from
    // 2 to 0.
    picture.OnClose();
    EXPECT_EQ(m_Models.m_nLive, 0);
    EXPECT_EQ(picture.GetElements().GetCount(), 0);
}

// The photo keeps its framing in a window of any size: the angler's scale and drop under the
// frame's centre follow the frame's height in the camera's view, and he faces the camera.
TEST_F(MenuItemPicture, TheAnglerFacesTheCameraFramedAlikeAtEveryWindowSize)
{
    struct tView { float width, height; };
    // Zero marks the first window. The ratio measured there becomes the reference for the three
    // that follow.
    float framed = 0.0f;
    for (const tView view : { tView{ 640, 480 }, tView{ 1280, 720 }, tView{ 1920, 1080 }, tView{ 800, 600 } }) {
        SCOPED_TRACE(view.width);
        // Viewport and camera aspect are set before the picture is drawn, as its placing depends
        // on them. The aspect is height over width: 0.75 for 640 x 480 and 0.5625 for 1280 x 720.
        m_Render.SetViewPort(0.0f, 0.0f, view.width, view.height, 0);
        cRenderCamera camera = m_Render.GetCamera();
        camera.SetAspect(view.height / view.width);
        m_Render.SetCamera(&camera);
        cTestPicture picture;
        picture.SetPosition(240, 150, 420, 390);
        picture.Provide();
        picture.UpdateLink();
        picture.Draw();
        cPoseModel* human = ModelOf(picture, 0);
        ASSERT_NE(human, nullptr);
        EXPECT_FLOAT_EQ(human->m_vAngles.y, 180.0f);
        // The frame's height in camera units at the angler's depth, against his size in them.
        const float top[4] = { 240, 150, 420, 150 }, bottom[4] = { 240, 390, 420, 390 };
        // Each array is a rectangle without height, lying on one edge of the frame, so its centre
        // is a point on that edge. The camera's y grows upward, so top minus bottom is the visible
        // height.
        const float seen = menu_model::RectCentre(top, 0.5f).y - menu_model::RectCentre(bottom, 0.5f).y;
        // The height divides everything below, so a zero must end the test here.
        ASSERT_GT(seen, 0.0f);
        if (framed == 0.0f) {
            EXPECT_FLOAT_EQ(human->m_fScale, 240.0f * 0.0001f) << "a 640 x 480 window scales by the height";
            framed = human->m_fScale / seen;
        }
        EXPECT_NEAR(human->m_fScale / seen, framed, framed * 1e-4f);
        const float centre = menu_model::RectCentre(top, 0.5f).y - seen * 0.5f;
        // The drop under the centre is 0.000135 per unit of height and the scale 0.0001, so the
        // drop is 1.35 times the scale. Divided by the visible height, that is 1.35 times the
        // reference ratio in every window.
        EXPECT_NEAR((centre - human->m_vPos.y) / seen, 240.0f * 0.000135f / (240.0f * 0.0001f) * framed, 1e-3f);
    }
}

TEST_F(MenuItemPicture, OnlyTheLastScaleThatDiffersChanges)
{
    // With the image gone the fish moves to index 1, which is the index used for it in this test.
    g_Photo.erase(g_Photo.begin() + 1);   // models only: the lists compare equal
    cTestPicture picture;
    picture.Provide();
    picture.UpdateLink();
    cPoseModel* human = ModelOf(picture, 0);
    // Both scales change, but only the last differing one is taken over: element 0 stays at 0.02
    // and element 1 goes to 0.9. The models themselves are not requested again.
    g_Photo[0].scale = 0.5f;
    g_Photo[1].scale = 0.9f;
    picture.UpdateLink();
    EXPECT_FLOAT_EQ(picture.GetElements().GetAt(0)->m_fScale, 0.02f);
    EXPECT_FLOAT_EQ(picture.GetElements().GetAt(1)->m_fScale, 0.9f);
    EXPECT_FLOAT_EQ(ModelOf(picture, 1)->m_fScale, 0.9f) << "the forced load scales the fish";
    EXPECT_EQ(m_Models.m_Made.size(), 2u);
    EXPECT_EQ(human->m_Attached.size(), 1u) << "an attached model is not attached again";
}

TEST_F(MenuItemPicture, AChangedPhotoKeepsWhatReappears)
{
    cTestPicture picture;
    picture.Provide();
    picture.UpdateLink();
    cModel* human = ModelOf(picture, 0);
    // Another name and animation make the fish a different element, while the angler and the image
    // reappear unchanged.
    g_Photo[2] = { "fish2", "foto_2", 0.65f, tPictureElement::MODEL };
    picture.UpdateLink();
    EXPECT_EQ(ModelOf(picture, 0), human) << "taken over by its pack";
    EXPECT_EQ(m_Models.m_Made, (std::vector<std::string>{ "human", "fish", "fish2" }));
    // Three models were made and one was returned, which leaves the angler and the new fish.
    EXPECT_EQ(m_Models.m_nLive, 2) << "the old fish was given back";
    EXPECT_EQ(ModelOf(picture, 2)->m_pParent, human);
}

TEST_F(MenuItemPicture, AMissingModelKeepsTheLoadingTextAndIsReadOnce)
{
    // The name contains "missing", so the fake manager answers null for it each time it is asked.
    g_Photo[2] = { "missing", "foto_1", 0.65f, tPictureElement::MODEL };
    cTestPicture picture;
    picture.SetPosition(100, 100, 340, 340);
    picture.Provide();
    picture.UpdateLink();
    // Five updates give the widget five chances to ask again; m_Made must still hold one request
    // for each name.
    for (int i = 0; i < 5; ++i)
        picture.Update(0.1f);
    EXPECT_FALSE(picture.IsLoaded());
    EXPECT_EQ(m_Models.m_Made, (std::vector<std::string>{ "human", "missing" })) << "not read again every update";
    picture.Draw();
    ASSERT_EQ(m_Menus.m_Font.m_Prints.size(), 1u);
    EXPECT_EQ(m_Menus.m_Font.m_Prints[0].m_Text, "Loading photo...");
    // The angler has loaded, yet he stays undrawn as long as another part is missing.
    EXPECT_EQ(ModelOf(picture, 0)->m_nDraws, 0);
}
