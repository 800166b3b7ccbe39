/*
 * Checks the menu's number formatters and the scaling that fits a lure model into its display. The
 * formatters share one signature and answer the text's length, so one helper and one table cover
 * them. SetLureBound is tried on models with a chosen depth, for the lure that the fixture makes
 * current.
 */
#include "interface/menudata/MenuFormat.h"

#include <gtest/gtest.h>
#include <string>

#include "engine/core/math/AABB.h"
#include "engine/model/Model.h"
#include "game/base/data/BaitItem.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/ItemsFixture.h"

namespace {

// Also checks that the answer equals the length of the text; the buffer is large enough for each
// case, so nothing is cut.
template <class F>
std::string Formatted(F format, float value)
{
    char text[32];
    const int written = format(value, text, sizeof text);
    EXPECT_EQ(written, int(std::string(text).size()));
    return text;
}

// A model whose box is fixed, as a loaded lure's would be.
class cBoxModel : public cModel
{
public:
    explicit cBoxModel(float depth) : m_fDepth(depth) {}
    // Only the z extent varies, from 0 to the given depth, which is the size the expected scales
    // are divided by.
    void GetAABB(tAABB* box) override { *box = tAABB(-1.0f, -1.0f, 0.0f, 1.0f, 1.0f, m_fDepth); }
    float m_fDepth;
};

} // namespace

TEST(MenuFormat, WeightsLengthsAndTimesReadAsAnglersWriteThem)
{
    // Ounces are cut, not rounded: 0.99 x 16 = 15.84 gives 15. Lengths show two decimals unless
    // these come out as zero, as for 12.004. Minutes run past 59, so an hour reads 60:00.
    const struct
    {
        int (*format)(float, char*, size_t);
        float value;
        const char* text;
    } cases[] = {
        { ConvertMass, 2.0f, "2 lbs" },          { ConvertMass, 2.0625f, "2 lbs 1 oz" },
        { ConvertMass, 1.99f, "1 lb 15 oz" },    { ConvertMass, 1.0f, "1 lb" },
        { ConvertMass, 0.5f, "8 oz" },           { ConvertMass, 0.01f, "0 oz" },
        { TruncLength, 0.0f, "0" },              { TruncLength, 1.0f, "1 inch" },
        { TruncLength, 1.005f, "1 inch" },       { TruncLength, 12.0f, "12 inches" },
        { TruncLength, 12.5f, "12.50 inches" },  { TruncLength, 12.004f, "12 inches" },
        { CalcTime, 125.0f, "02:05" },           { CalcTime, 59.9f, "00:59" },
        { CalcTime, 3600.0f, "60:00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Formatted(c.format, c.value), c.text) << c.value;
}

TEST(MenuFormat, AShortTextIsCutAndAnswersTheWholeLength)
{
    // Six bytes hold five characters and the terminator, so "2 lbs 1 oz" is cut to "2 lbs" while
    // the answer is still 10.
    char text[6] = "xxxxx";
    EXPECT_EQ(ConvertMass(2.0625f, text, sizeof text), 10);
    EXPECT_STREQ(text, "2 lbs");
    EXPECT_EQ(TruncLength(12.5f, text, 0), 12);
    EXPECT_STREQ(text, "2 lbs") << "a size of 0 writes nothing";
}

TEST(MenuFormat, HexDigitPairsGiveSignedBytes)
{
    EXPECT_EQ(ConvertHexaToChar('f', 'f'), -1);
    // Upper-case letters and non-digits count as 0, so 'F' adds nothing and "1z" is 1 x 16 + 0.
    EXPECT_EQ(ConvertHexaToChar('F', '0'), 0);
    EXPECT_EQ(ConvertHexaToChar('1', 'z'), 16);
    EXPECT_EQ(ConvertHexaToChar('7', 'f'), 127);
    EXPECT_EQ(ConvertHexaToChar('a', '9'), int8_t(0xa9));
}

class LureBound : public test::cItemsTest
{
protected:
    void SetUp() override
    {
        cItemsTest::SetUp();
        // SetLureBound takes no lure; it finds the sizes through this current item.
        g_pGameDataManager->m_iCurBait = m_pL1->GetFirstIndex();
    }
};

TEST_F(LureBound, EqualSizesScaleByTheDepthAlone)
{
    // With equal sizes there is no range to divide by, and the scale is 0.02 / 4 = 0.005.
    m_pL1->m_aDims[1].m_fScale = m_pL1->m_aDims[0].m_fScale;
    cBoxModel model(4.0f);
    const tVect3 angles(1.0f, 2.0f, 3.0f);
    model.SetRotAngles(&angles);
    float scale = 0.0f;
    SetLureBound(&model, 123.0f, &scale);
    EXPECT_FLOAT_EQ(scale, 0.02f / 4.0f);
    EXPECT_FLOAT_EQ(model.GetScaleRel()->x, scale);
    EXPECT_FLOAT_EQ(model.GetScaleRel()->z, scale);
    tVect3 after;
    model.GetRotRelAngles(&after);
    EXPECT_NEAR(after.x, 0.0f, 1e-6f);
    EXPECT_NEAR(after.z, 0.0f, 1e-6f);
}

TEST_F(LureBound, TheLargestSizeShowsLargerThanTheSmallest)
{
    cBoxModel model(2.0f);
    float small = 0.0f, large = 0.0f;
    // The current dimension selects the size, so the same model is measured twice.
    m_pL1->m_cCurDim = 0;
    SetLureBound(&model, 0.0f, &small);
    m_pL1->m_cCurDim = 1;
    SetLureBound(&model, 0.0f, &large);
    // S 1.0, L 1.5, E 2: (0.1 / (3 - 2) x K x 2 + 0.3) / 2 / 30.
    EXPECT_NEAR(small, (0.1f * 2.0f + 0.3f) / 2.0f * 0.033333335f, 1e-6f);
    // That is 0.5 / 2 / 30 = 0.00833 for the small size and 0.6 / 2 / 30 = 0.01 for the large one.
    EXPECT_NEAR(large, (0.1f * 3.0f + 0.3f) / 2.0f * 0.033333335f, 1e-6f);
}

TEST_F(LureBound, AFlatModelKeepsTheUnitScaleAndTheCallersValue)
{
    // A depth of 0 cannot be divided by: the model goes back from 3 to scale 1 and the output
    // value is not written. A null model leaves it alone too.
    cBoxModel model(0.0f);
    const tVect3 big(3.0f, 3.0f, 3.0f);
    model.SetScaleRel(&big);
    float scale = -5.0f;
    SetLureBound(&model, 0.0f, &scale);
    EXPECT_EQ(scale, -5.0f);
    EXPECT_FLOAT_EQ(model.GetScaleRel()->y, 1.0f);
    SetLureBound(nullptr, 0.0f, &scale);
    EXPECT_EQ(scale, -5.0f);
}
