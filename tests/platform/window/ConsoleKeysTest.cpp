/*
 * Feeds the console key reader from a pipe and checks its answers for an empty pipe, typed
 * characters and a closed one.
 */
#include "platform/window/ConsoleKeys.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

TEST(ConsoleKeys, GivesTypedCharactersAndStopsAtTheEnd)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    platform::SetConsoleKeyInput(fds[0]);
    EXPECT_FALSE(platform::ConsoleKeyHit());
    EXPECT_EQ(platform::ConsoleGetKey(), -1);

    const std::string typed = "ab\b\n";
    ASSERT_EQ(write(fds[1], typed.data(), typed.size()), ssize_t(typed.size()));
    std::string read;
    while (platform::ConsoleKeyHit())
        read += char(platform::ConsoleGetKey());
    EXPECT_EQ(read, typed);

    close(fds[1]);
    // With the write end closed and the data used up, the pipe is at its end, which reads like no
    // key.
    EXPECT_EQ(platform::ConsoleGetKey(), -1);
    EXPECT_FALSE(platform::ConsoleKeyHit());
    close(fds[0]);
    platform::SetConsoleKeyInput(-1);
}
