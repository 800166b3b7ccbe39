/*
 * Carries diagnostics out of the program: debug text to standard error, questions to an SDL box or
 * the environment, and last words through raw system calls. MessageBox tries the screen first and
 * falls back to standard error, where a question is answered without waiting for anyone.
 * WriteAndExit stands apart from the rest and uses no stdio.
 */
#include "platform/system/Debug.h"

#include <SDL.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A variable set to an empty string counts as unset.
bool EnvSet(const char* name)
{
    const char* value = getenv(name);
    return value && *value;
}

eMessageBoxAnswer AnswerFromEnvironment()
{
    const char* answer = getenv("TOLVAR_ASSERT_ANSWER");
    if (answer && strcasecmp(answer, "yes") == 0)
        return MSGBOX_ANSWER_YES;
    if (answer && strcasecmp(answer, "cancel") == 0)
        return MSGBOX_ANSWER_CANCEL;
    // Unset or unrecognised text also ends up here; the comparisons above ignore case.
    return MSGBOX_ANSWER_NO;
}

const char* AnswerName(eMessageBoxAnswer answer)
{
    switch (answer) {
    case MSGBOX_ANSWER_YES: return "Yes";
    case MSGBOX_ANSWER_NO: return "No";
    case MSGBOX_ANSWER_CANCEL: return "Cancel";
    default: return "OK";
    }
}

// True when both streams reach one file: the same terminal, or one log both were sent to.
bool ErrorIsStandardOutput()
{
    // Device and inode together identify a file. If either fstat fails, as on a closed descriptor,
    // the streams count as different and DebugOutput still writes.
    struct stat out, err;
    return fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 && out.st_dev == err.st_dev
        && out.st_ino == err.st_ino;
}

} // namespace

void DebugOutput(const char* text)
{
    if (!ErrorIsStandardOutput())
        fputs(text ? text : "", stderr);
}

bool CanShowMessageBox()
{
    // The display variables must be non-empty, but TOLVAR_NO_MESSAGEBOX suppresses the box even
    // when set to an empty string.
    return (EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY")) && !getenv("TOLVAR_NO_MESSAGEBOX");
}

eMessageBoxAnswer MessageBox(const char* title, const char* text, eMessageBoxType type, void* owner)
{
    title = title ? title : "";
    text = text ? text : "";
    if (CanShowMessageBox()) {
        if (type == MSGBOX_OK) {
            // SDL returns 0 on success; a box that fails to open falls through to the standard
            // error path below.
            if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title, text, static_cast<SDL_Window*>(owner)) == 0)
                return MSGBOX_ANSWER_OK;
        } else {
            // The button ids are the answer values themselves, so the pressed id converts straight
            // to an answer.
            const SDL_MessageBoxButtonData buttons[] = {
                { SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, MSGBOX_ANSWER_YES, "Yes" },
                { 0, MSGBOX_ANSWER_NO, "No" },
                { SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, MSGBOX_ANSWER_CANCEL, "Cancel" },
            };
            const SDL_MessageBoxData data = { SDL_MESSAGEBOX_WARNING, static_cast<SDL_Window*>(owner), title, text,
                                              3, buttons, nullptr };
            int pressed = -1;
            if (SDL_ShowMessageBox(&data, &pressed) == 0)
                // Closing the box without a button is a Cancel, as on the original platform.
                return pressed < 0 ? MSGBOX_ANSWER_CANCEL : static_cast<eMessageBoxAnswer>(pressed);
        }
    }
    fprintf(stderr, "%s\n%s\n", title, text);
    if (type == MSGBOX_OK)
        return MSGBOX_ANSWER_OK;
    const eMessageBoxAnswer answer = AnswerFromEnvironment();
    fprintf(stderr, "[%s]\n", AnswerName(answer));
    return answer;
}

void DebugBreak()
{
    raise(SIGTRAP);
}

void WriteAndExit(const char* fileName, const char* text, int code)
{
    const size_t length = text ? strlen(text) : 0;
    // Continues after a partial write and retries one interrupted by a signal; any other failure
    // gives up on that descriptor only, and the next target is still tried.
    auto writeAll = [&](int fd) {
        size_t done = 0;
        while (done < length) {
            const ssize_t written = write(fd, text + done, length - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return;
            done += size_t(written);
        }
    };
    if (fileName && *fileName) {
        const int fd = open(fileName, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            writeAll(fd);
            close(fd);
        }
    }
    writeAll(STDOUT_FILENO);
    writeAll(STDERR_FILENO);
    // Unlike exit, this runs no atexit handlers and flushes no stdio buffers, which could block on
    // a held lock.
    _exit(code);
}

} // namespace platform
