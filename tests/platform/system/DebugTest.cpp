/*
 * Checks what the message box and the debug output write to standard error. Environment variables
 * keep the box from being shown and choose its answer, and the last test points the process's own
 * output descriptors at files to see which of them receives text.
 */
#include "platform/system/Debug.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/Files.h"

TEST(MessageBox, WithoutDisplayPrintsAndAnswersFromTheEnvironment)
{
    setenv("TOLVAR_NO_MESSAGEBOX", "1", 1);
    EXPECT_FALSE(platform::CanShowMessageBox());
    // Null stands for an unset variable. That and an unknown word both count as no, and answers
    // are taken in small or capital letters.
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
        // Searching backwards from position 0 can only match at the very start, so further text
        // may follow the question.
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

// Where both streams reach one file (a terminal, or "> log 2>&1") the log's copy on standard
// output is the only one; where they part, standard error gets its own.
TEST(DebugOutput, NothingWhereStandardErrorIsStandardOutput)
{
    test::cTempDir dir;
    const std::string shared = dir / "shared.txt";
    const std::string apart = dir / "apart.txt";
    // Text still buffered for standard output would otherwise land in the shared file, which has
    // to stay empty.
    fflush(stdout);
    const int savedOut = dup(STDOUT_FILENO);
    const int savedErr = dup(STDERR_FILENO);
    const int both = open(shared.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(apart.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(both, 0);
    ASSERT_GE(err, 0);
    dup2(both, STDOUT_FILENO);
    dup2(both, STDERR_FILENO);
    platform::DebugOutput("twice");
    // Only standard error moves, so the streams now part. The second text arriving shows that the
    // comparison is made anew after a redirection.
    dup2(err, STDERR_FILENO);
    platform::DebugOutput("apart");
    // Anything still buffered must go out before the descriptor is pointed back.
    fflush(stderr);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    for (const int fd : { savedOut, savedErr, both, err })
        close(fd);
    EXPECT_EQ(test::ReadFile(shared), "");
    EXPECT_EQ(test::ReadFile(apart), "apart");
}
