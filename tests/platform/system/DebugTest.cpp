#include "platform/system/Debug.h"

#include <cstdlib>
#include <gtest/gtest.h>

TEST(MessageBox, WithoutDisplayPrintsAndAnswersFromTheEnvironment)
{
    setenv("TOLVAR_NO_MESSAGEBOX", "1", 1);
    EXPECT_FALSE(platform::CanShowMessageBox());
    const struct { const char* answer; platform::eMessageBoxAnswer expected; } cases[] = {
        { nullptr, platform::MSGBOX_ANSWER_NO },
        { "yes", platform::MSGBOX_ANSWER_YES },
        { "CANCEL", platform::MSGBOX_ANSWER_CANCEL },
        { "no", platform::MSGBOX_ANSWER_NO },
        { "maybe", platform::MSGBOX_ANSWER_NO },
    };
    for (const auto& c : cases) {
        if (c.answer)
            setenv("TOLVAR_ASSERT_ANSWER", c.answer, 1);
        else
            unsetenv("TOLVAR_ASSERT_ANSWER");
        testing::internal::CaptureStderr();
        EXPECT_EQ(platform::MessageBox("Title", "Question?", platform::MSGBOX_YESNOCANCEL), c.expected)
            << (c.answer ? c.answer : "unset");
        EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("Title\nQuestion?\n", 0), 0u);
    }
    unsetenv("TOLVAR_ASSERT_ANSWER");

    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::MessageBox("EXCEPTION", "text", platform::MSGBOX_OK), platform::MSGBOX_ANSWER_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "EXCEPTION\ntext\n");
}

TEST(DebugOutput, GoesToStandardErrorUnchanged)
{
    testing::internal::CaptureStderr();
    platform::DebugOutput("[SYSTEM  ] ");
    platform::DebugOutput("no line end");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[SYSTEM  ] no line end");
}
