#pragma once
// Debugger output, message boxes and the debugger break of this platform.

namespace platform {

enum eMessageBoxType
{
    MSGBOX_OK,          // one OK button
    MSGBOX_YESNOCANCEL, // Yes, No and Cancel
};

enum eMessageBoxAnswer
{
    MSGBOX_ANSWER_OK,
    MSGBOX_ANSWER_YES,
    MSGBOX_ANSWER_NO,
    MSGBOX_ANSWER_CANCEL,
};

// The debug-string service: standard error, unbuffered, no line end added. Nothing is
// written where standard error is the file standard output goes to (a terminal both
// share, or one log both were sent to): the log writes every line to standard output
// already, and would reach that file twice.
void DebugOutput(const char* text);

// True when a box would be shown on screen: a display exists and
// TOLVAR_NO_MESSAGEBOX is not set.
bool CanShowMessageBox();

// Shows a box with the exclamation icon, owned by owner (an SDL window or null).
// Without a display the title and text go to standard error, and a question is
// answered by TOLVAR_ASSERT_ANSWER ("yes", "no" or "cancel"; "no" when unset).
eMessageBoxAnswer MessageBox(const char* title, const char* text, eMessageBoxType type, void* owner = nullptr);

// Breaks into an attached debugger; without one this raises the breakpoint fault.
void DebugBreak();

// Appends text to the file (unless the name is empty), writes it to standard
// output and standard error, and ends the process at once with the code. Only
// plain system calls: it serves where the stdio locks may be held, as in a
// signal handler.
[[noreturn]] void WriteAndExit(const char* fileName, const char* text, int code);

} // namespace platform
