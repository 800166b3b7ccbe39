/*
 * Runs small entity scripts through ReadEntityText and checks the entities placed or the reason
 * for refusal. Endless loops, runaway memory, a full entity table, wrong arguments and broken
 * syntax must each be refused.
 */
#include "tools/mkcontent/EntityText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(EntityText, RunsWithTheGamesBudgetsAndEntityCap)
{
    const struct
    {
        const char* text;
        bool ran;
        const char* why;
    } cases[] = {
        { "entity(\"a\") property(\"k\", \"v\") entity(\"b\")", true, "" },
        { "entity(\"a\") while true do end", false, "the run passed its budget of" },
        { "t = {} for i = 1, 1e9 do t[i] = i end", false, "memory budget of" },
        { "for i = 1, 1025 do entity(\"e\") end", false, "Too many entities: the entity table holds 1024." },
        { "entity(1, 2)", false, "entity expects one string" },
        { "entity(", false, "entity text:1:" },
    };
    for (const auto& c : cases) {
        std::vector<mkcontent::tPlacedEntity> placed;
        std::string why;
        EXPECT_EQ(mkcontent::ReadEntityText(c.text, placed, why), c.ran) << c.text;
        // Matches part of the message only; the empty text of the passing row is found in any
        // string.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
        if (c.ran) {
            // Asserted, since the next line indexes the first entity.
            ASSERT_EQ(placed.size(), 2u);
            EXPECT_EQ(placed[0].m_Keys.size(), 1u);
        }
    }
    // The passing side of the cap: 1024 entities fit, while 1025 were refused above.
    std::vector<mkcontent::tPlacedEntity> placed;
    std::string why;
    EXPECT_TRUE(mkcontent::ReadEntityText("for i = 1, 1024 do entity(\"e\") end", placed, why)) << why;
    EXPECT_EQ(placed.size(), 1024u) << "the table's last slot";
}
