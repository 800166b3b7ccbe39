/*
 * Checks a tree of named items, each with up to three value words, and the searches over it. The
 * forms of Add fill a child's name, its values or both, and FindChild looks for a part of a name,
 * a single value or an array of words, among the children alone or through the whole tree. The
 * expected results fix the search order, which decides the answer when several items match.
 */
#include "engine/render/probe/RenderItemDesc.h"

#include <gtest/gtest.h>

TEST(RenderItemDesc, AddFormsSetNamesAndValues)
{
    cRenderItemDesc root;
    EXPECT_EQ(root.GetName(), nullptr);
    EXPECT_EQ(root.GetValue(0), 0u);
    root.Set("Orvane Render");
    EXPECT_STREQ(root.GetName(), "Orvane Render");

    cRenderItemDesc* empty = root.Add();
    EXPECT_EQ(empty->GetName(), nullptr);
    // This form returns the value it was given and not the child, so the child has to be fetched
    // with Get afterwards.
    EXPECT_EQ(root.Add(40, "forty"), 40);
    cRenderItemDesc* positioned = root.Add("third");
    const uint32_t size[3] = { 800, 600, 85 };
    cRenderItemDesc* triple = root.Add(size, "800 x 600");
    ASSERT_EQ(root.GetChildCount(), 4);
    EXPECT_EQ(root.Get(1)->GetValue(0), 40u);
    EXPECT_EQ(positioned->GetValue(0), 2u); // its position, whatever came before
    EXPECT_EQ(triple->GetValue(2), 85u);
    // An index outside the children gives null on either side.
    EXPECT_EQ(root.Get(4), nullptr);
    EXPECT_EQ(root.Get(-1), nullptr);
}

TEST(RenderItemDesc, SearchesScanChildrenBeforeSubtrees)
{
    // depth
    //   Triplebuffer [0] > Off [0], On [1]
    //   Gamma [1] > Off [0]
    //   ShadowType [2] > None [0], ShadowMap [2] > Hi [256], ShadowMapModel [3]
    //   Resolutions [3] > 800 x 600 [800, 600, 60], 800 x 600 [800, 600, 85]
    //   PostProcessing [1]
    //   Levels [5] > Hi [256]
    cRenderItemDesc depth;
    // Adding by name returns the new child, so its own children can be chained on. The child's
    // value is its position, here 0.
    depth.Add("Triplebuffer")->Add(0, "Off");
    depth.Get(0)->Add(1, "On");
    depth.Add("Gamma")->Add(0, "Off");
    cRenderItemDesc* shadow = depth.Add("ShadowType");
    shadow->Add(0, "None");
    shadow->Add(2, "ShadowMap");
    shadow->Get(1)->Add(256, "Hi");
    shadow->Add(3, "ShadowMapModel");
    cRenderItemDesc* sizes = depth.Add("Resolutions");
    const uint32_t at60[3] = { 800, 600, 60 };
    const uint32_t at85[3] = { 800, 600, 85 };
    sizes->Add(at60, "800 x 600");
    sizes->Add(at85, "800 x 600");
    // Given the value 1 outright, the same as Gamma gets from its position, so that a search for 1
    // has two candidates.
    depth.Add(1, "PostProcessing");
    depth.Add("Levels")->Add(256, "Hi");

    // The length of the array sets how many words are compared: two match both 800 x 600 entries
    // and the first is returned, three also look at the last word.
    const uint32_t pair[2] = { 800, 600 };
    const uint32_t missing[3] = { 800, 600, 75 };
    // All the children are compared before any subtree is entered: a recursive search for 1 gives
    // Gamma, although On lies in the earlier Triplebuffer. For 256 no child matches, so the
    // subtrees are tried in order, and ShadowType at 2 comes before Levels at 5.
    const struct
    {
        const char* m_pszCase;
        const cRenderItemDesc* m_pFound;
        const cRenderItemDesc* m_pExpected;
    } cases[] = {
        { "a name is found by a part of it", depth.FindChild("Shadow", false), shadow },
        { "the first containing name wins", shadow->FindChild("ShadowMap", false), shadow->Get(1) },
        { "the empty name is the first child", depth.FindChild("", false), depth.Get(0) },
        { "value 1 is Gamma's position before PostProcessing", depth.FindChild(1, false), depth.Get(1) },
        { "not recursive stops at the children", depth.FindChild(256, false), nullptr },
        { "a deep match in an earlier child wins", depth.FindChild(256, true), shadow->Get(1)->Get(0) },
        { "the first subtree with a match wins", depth.FindChild("Off", true), depth.Get(0)->Get(0) },
        { "a match among the children wins over any below", depth.FindChild(1, true), depth.Get(1) },
        { "width and height match the first size", sizes->FindChild(pair, false), sizes->Get(0) },
        { "three words tell refresh rates apart", sizes->FindChild(at85, false), sizes->Get(1) },
        { "three words that match nothing", depth.FindChild(missing, true), nullptr },
        { "a null name matches nothing", depth.FindChild(static_cast<const char*>(nullptr), true), nullptr },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.m_pFound, c.m_pExpected) << c.m_pszCase;

    // A child without a name is never a name match.
    cRenderItemDesc nameless;
    nameless.Add();
    EXPECT_EQ(nameless.FindChild("", false), nullptr);
    // Has no expectation of its own; it just has to get through a tree with several levels.
    depth.WriteDesc("");
}
