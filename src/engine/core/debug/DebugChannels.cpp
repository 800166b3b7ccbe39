// Log channels, the five outputs of Printf and the small string helpers.

#include "engine/core/debug/DebugSystem.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/containers/Immortal.h"
#include "engine/core/debug/DebugInternal.h"
#include "platform/system/Debug.h"
#include "platform/system/UncountedScope.h"

// Routes each message to up to five outputs: log file, terminal, hook, debugger and message
// storage. Printf and LogPrintf both end in PrintThrough, which looks up the channel, combines its
// flags with the caller's mask and formats the text separately for each output. The channel list,
// the trace-line flag and the terminal's edit line are shared state under one recursive lock. A
// trace line left open is ended by the next message, unless that message starts with a newline or
// ContinueTraceLine came first. OpenDebugChannels registers the named channels, and an
// unregistered one still prints, marked UNKNOWN.
tPrintHook cDebugSystem::m_pfnPrintHook = DefaultPrintHook;

namespace {

constexpr unsigned NEW_CHANNEL_FLAGS = OUT_ALL;
constexpr size_t LIMITED_SIZE = 512; // hook, debugger and storage get at most 511 characters

tDebugChannel* s_pChannels = nullptr; // newest first
// A relative name, so the file is created in the working directory unless SetLogFile changes it.
char s_szLogFile[260] = "debug.log";
bool s_bStorageEnabled = false;
bool s_bPrintYield = false;
// Set while the last trace has not ended its line; PrintThrough reads it to decide whether a
// newline must come first.
bool s_bTraceLineOpen = false;

// The line being typed at the terminal: kept at the bottom, under what is printed.
// Never destroyed, as the storage.
std::string& EditLine()
{
    static std::string* const line = new std::string;
    return *line;
}
bool s_bEditLine = false;     // a line is being typed
bool s_bEditShown = false;    // it stands on the terminal's last line now
bool s_bAtLineStart = true;   // what was printed ended its line

// Prints to standard output, the edit line taken off before and put back after a finished line.
void PrintToTerminal(const char* prefix, const char* format, va_list args)
{
    // Whether the line ended is read from what was printed, not from the format.
    // A short line is formatted on the stack, so that printing takes nothing from the heap.
    char local[1024];
    // Formatting uses up a va_list, and a long text is formatted a second time from args.
    va_list copy;
    va_copy(copy, args);
    const int length = vsnprintf(local, sizeof local, format, copy);
    va_end(copy);
    std::string longer;
    const char* text = local;
    // vsnprintf returns the full length without the zero: 1023 characters still fit the local
    // buffer, 1024 do not.
    if (length >= int(sizeof local)) {
        longer.assign(size_t(length), '\0');
        vsnprintf(longer.data(), longer.size() + 1, format, args);
        text = longer.c_str();
    } else if (length < 0) {
        local[0] = '\0';
    }
    // Returns to the first column and clears to the end of the line, which takes the edit line off
    // the screen.
    if (s_bEditShown)
        fputs("\r\033[K", stdout);
    fputs(prefix, stdout);
    fputs(text, stdout);
    // An empty text leaves the state as it was.
    if (length > 0)
        s_bAtLineStart = text[length - 1] == '\n';
    // After "load" the edit line stays hidden, so that " ok\n" can join it; then the line is
    // finished and the edit line comes back below it.
    s_bEditShown = s_bEditLine && s_bAtLineStart;
    if (s_bEditShown)
        fputs(EditLine().c_str(), stdout);
}

void PrintToTerminalf(const char* prefix, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintToTerminal(prefix, format, args);
    va_end(args);
}

// Constructed on first use and never destroyed: static initialisers and
// destructors of other units may print. The text it holds is the program's.
std::string& Storage()
{
    static std::string* const storage = [] {
        const platform::UncountedScope processTable;
        return new std::string;
    }();
    return *storage;
}

// Walks the list and gives null for an unknown id. The callers hold PrintLock, since CloseChannel
// may unlink and free records.
tDebugChannel* Find(int id)
{
    for (tDebugChannel* channel = s_pChannels; channel; channel = channel->m_pNext)
        if (channel->m_nId == id)
            return channel;
    return nullptr;
}

void FormatLimited(char (&buffer)[LIMITED_SIZE], const char* format, va_list args)
{
    // Works on a copy so that the caller can format the same arguments again for its next output.
    va_list copy;
    va_copy(copy, args);
    memset(buffer, 0, sizeof buffer);
    vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
}

} // namespace

namespace debug_internal {

// Printing may come from the loading-screen thread; a hook may print again.
std::recursive_mutex& PrintLock()
{
    // The lock must be recursive for this code's own sake too: OpenChannel reports an unknown id,
    // and PrintThrough ends a trace line, through Printf while holding it.
    static cImmortal<std::recursive_mutex> lock;
    return *lock;
}

// Adds the text as it is, with no channel prefix and no 511-character cut. With storage off it is
// dropped.
void AppendStorage(const char* text)
{
    std::lock_guard<std::recursive_mutex> hold(PrintLock());
    if (s_bStorageEnabled)
        Storage() += text;
}

void OpenTraceLine()
{
    std::lock_guard<std::recursive_mutex> hold(PrintLock());
    s_bTraceLineOpen = true;
}

// Clears the flag without printing, so that the next message goes on in the same line.
void ContinueTraceLine()
{
    std::lock_guard<std::recursive_mutex> hold(PrintLock());
    s_bTraceLineOpen = false;
}

} // namespace debug_internal

using debug_internal::PrintLock;

// Stands for having no hook: PrintThrough calls m_pfnPrintHook without a null test, so the pointer
// must be set to this function and not to null.
int DefaultPrintHook(const char*)
{
    return 1;
}

namespace {

// The channel's outputs that the mask lets through.
void PrintThrough(unsigned mask, int channel, const char* format, va_list args)
{
    std::lock_guard<std::recursive_mutex> hold(PrintLock());
    // A message that starts with a newline ends the open line by itself, so no extra one is
    // printed.
    if (s_bTraceLineOpen && format && format[0] != '\n')
        cDebugSystem::EndTraceLine();
    s_bTraceLineOpen = false;

    unsigned flags = OUT_ALL;
    const char* name = nullptr;
    // CH_NONE prints to all outputs without a prefix. An id that was never added also goes to all
    // of them, with the prefix [UNKNOWN ].
    if (channel != CH_NONE) {
        if (const tDebugChannel* record = Find(channel)) {
            flags = record->m_dwFlags;
            name = record->m_szName;
        } else {
            name = "UNKNOWN";
        }
    }
    flags &= mask;

    char prefix[32] = "";
    // Short names are padded to eight characters so that the messages line up, as in [PHYS    ];
    // longer names are not cut to eight.
    if (name)
        snprintf(prefix, sizeof prefix, "[%-8s] ", name);
    char limited[LIMITED_SIZE];
    va_list copy;

    if (flags & OUT_LOGFILE) {
        // Opened and closed for each message, so the text has left the program's buffers before it
        // goes on, and a changed file name takes effect with the next message. A file that cannot
        // be opened is skipped.
        if (FILE* file = fopen(s_szLogFile, "a")) {
            fputs(prefix, file);
            va_copy(copy, args);
            vfprintf(file, format, copy);
            va_end(copy);
            fclose(file);
        }
    }
    if (flags & OUT_STDOUT) {
        va_copy(copy, args);
        PrintToTerminal(prefix, format, copy);
        va_end(copy);
        fflush(stdout);
        if (s_bPrintYield)
            std::this_thread::yield();
    }
    if (flags & OUT_HOOK) {
        // The hook gets the message without the channel prefix, unlike the other outputs.
        FormatLimited(limited, format, args);
        cDebugSystem::m_pfnPrintHook(limited);
    }
    if (flags & OUT_DEBUGGER) {
        if (name)
            platform::DebugOutput(prefix);
        FormatLimited(limited, format, args);
        platform::DebugOutput(limited);
    }
    if ((flags & OUT_STORAGE) && s_bStorageEnabled) {
        FormatLimited(limited, format, args);
        Storage() += prefix;
        Storage() += limited;
    }
}

} // namespace

void VPrintf(int channel, const char* format, va_list args)
{
    PrintThrough(OUT_ALL, channel, format, args);
}

void Printf(int channel, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VPrintf(channel, format, args);
    va_end(args);
}

// Shows text as the line being typed, or ends the editing on null. It should be called again after
// each change, as the text is copied into EditLine.
void SetTerminalEditLine(const char* text)
{
    std::lock_guard<std::recursive_mutex> hold(PrintLock());
    if (!text) {
        if (s_bEditShown)
            fputs("\r\033[K", stdout);
        s_bEditLine = s_bEditShown = false;
        fflush(stdout);
        return;
    }
    s_bEditLine = true;
    EditLine() = text;
    // After a part of a line, the edit line waits for its end.
    if (s_bEditShown || s_bAtLineStart) {
        fputs("\r\033[K", stdout);
        fputs(text, stdout);
        s_bEditShown = true;
        // The edit line has no newline, so a line-buffered terminal would not show it without the
        // flush.
        fflush(stdout);
    }
}

// Leaves out the terminal and the debugger. The mask only removes outputs, so those closed by the
// channel's own flags stay closed.
void LogPrintf(int channel, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintThrough(OUT_LOGFILE | OUT_HOOK | OUT_STORAGE, channel, format, args);
    va_end(args);
}

void cDebugSystem::AddChannel(int id, const char* name)
{
    std::lock_guard<std::recursive_mutex> hold(PrintLock());
    // An id that is already there keeps its name and flags, and the new name is ignored.
    if (Find(id))
        return;
    auto* channel = static_cast<tDebugChannel*>(SafeMalloc(sizeof(tDebugChannel)));
    // The zero fill also ends the name, because strncpy adds no zero when it fills all the
    // characters it is given.
    memset(channel, 0, sizeof *channel);
    channel->m_nId = id;
    channel->m_dwFlags = NEW_CHANNEL_FLAGS;
    if (name)
        strncpy(channel->m_szName, name, sizeof channel->m_szName - 1);
    channel->m_pNext = s_pChannels;
    s_pChannels = channel;
}

void cDebugSystem::OpenChannel(int id, unsigned flags)
{
    std::lock_guard<std::recursive_mutex> hold(PrintLock());
    tDebugChannel* channel = Find(id);
    if (!channel) {
        Printf(CH_SYSTEM, "OpenChannel called with unknown channel id %d", id);
        return;
    }
    // Replaces the whole set of outputs and does not add to it; 0 silences the channel.
    channel->m_dwFlags = flags;
}

unsigned cDebugSystem::GetChannelFlags(int id)
{
    std::lock_guard<std::recursive_mutex> hold(PrintLock());
    const tDebugChannel* channel = Find(id);
    // 0 stands for a silenced channel as well as an unknown one, though messages on an unknown one
    // are printed.
    return channel ? channel->m_dwFlags : 0;
}

// Removes the record. Later messages on this id are not silenced but print as UNKNOWN; OpenChannel
// with 0 is the way to silence it.
void cDebugSystem::CloseChannel(int id)
{
    std::lock_guard<std::recursive_mutex> hold(PrintLock());
    // The link points at the pointer that leads to the record, so the head of the list and a later
    // record are unlinked in the same way.
    for (tDebugChannel** link = &s_pChannels; *link; link = &(*link)->m_pNext) {
        if ((*link)->m_nId == id) {
            tDebugChannel* channel = *link;
            *link = channel->m_pNext;
            SafeFree(channel);
            return;
        }
    }
}

void cDebugSystem::CloseAllChannels()
{
    std::lock_guard<std::recursive_mutex> hold(PrintLock());
    // The search starts at the head, so each round removes the head record and the loop ends.
    while (s_pChannels)
        CloseChannel(s_pChannels->m_nId);
}

// The lock is released on return, so the record may be used only until CloseChannel frees it.
tDebugChannel* cDebugSystem::FindChannel(int id)
{
    std::lock_guard<std::recursive_mutex> hold(PrintLock());
    return Find(id);
}

void cDebugSystem::SetLogFile(const char* name)
{
    std::lock_guard<std::recursive_mutex> hold(PrintLock());
    // The name is copied and cut to 259 characters, so the caller's buffer need not stay.
    snprintf(s_szLogFile, sizeof s_szLogFile, "%s", name ? name : "");
}

const char* cDebugSystem::GetLogFile()
{
    return s_szLogFile;
}

void cDebugSystem::ClearLogFile()
{
    std::lock_guard<std::recursive_mutex> hold(PrintLock());
    if (FILE* file = fopen(s_szLogFile, "w"))
        fclose(file);
    // The open trace line went with the file's old text, so the next message starts without a
    // newline before it.
    s_bTraceLineOpen = false;
}

void debug_internal::TerminalLine(const char* text)
{
    std::lock_guard<std::recursive_mutex> hold(PrintLock());
    // A part of a line printed before (the edit line aside) ends first.
    if (!s_bAtLineStart && !s_bEditShown)
        fputs("\n", stdout);
    s_bAtLineStart = true;
    // Printed through "%s" so that percent signs in the text are not taken for format codes.
    PrintToTerminalf("", "%s", text);
    fflush(stdout);
}

void cDebugSystem::EndTraceLine()
{
    std::lock_guard<std::recursive_mutex> hold(PrintLock());
    if (!s_bTraceLineOpen)
        return;
    s_bTraceLineOpen = false;
    // A message storage emptied since the trace holds no open line.
    const bool storage = s_bStorageEnabled;
    // PrintThrough tests this flag, so switching it off for one print keeps a stray newline out of
    // empty storage while the other outputs still get theirs.
    s_bStorageEnabled = storage && !Storage().empty();
    Printf(CH_NONE, "\n");
    s_bStorageEnabled = storage;
}

// Enabling while already enabled keeps the text collected so far; enabling after a pause starts
// empty.
void cDebugSystem::EnableMsgStorage(int enable)
{
    std::lock_guard<std::recursive_mutex> hold(PrintLock());
    // Ended, the stored text gives its block back.
    if (!enable)
        std::string().swap(Storage());
    else if (!s_bStorageEnabled)
        Storage().clear();
    s_bStorageEnabled = enable != 0;
}

// Gives the live text and not a copy: later prints extend it and EnableMsgStorage can empty it.
const std::string& cDebugSystem::GetMsgStorage()
{
    return Storage();
}

void cDebugSystem::SetPrintYield(int on)
{
    s_bPrintYield = on != 0;
}

namespace {

struct tChannelName
{
    int m_nId;
    const char* m_pszName;
};

const tChannelName s_aChannelTable[] = {
    { CH_APP, "APP" },         { CH_INPUT, "INPUT" },           { CH_CPU, "CPU" },
    { CH_RUNTIME, "RUNTIME" }, { CH_SOUND, "SOUND" },           { CH_DS, "DS" },
    { CH_EAX, "EAX" },         { CH_NET_RDP, "NET_RDP" },       { CH_BASETEXTURE, "BASETEXTURE" },
    { CH_DXTEXTURE, "DXTEXTURE" }, { CH_GLTEXTURE, "GLTEXTURE" }, { CH_TEXTUREMAN, "TEXTUREMAN" },
    { CH_SHADERMAN, "SHADERMAN" }, { CH_RENDER, "RENDER" },     { CH_IRENDER, "IRENDER" },
    { CH_MESHMAN, "MESHMAN" }, { CH_LIGHTENGINE, "LIGHTENGINE" }, { CH_FONT, "FONT" },
    { CH_CONSOLE, "CONSOLE" }, { CH_PHYS, "PHYS" },             { CH_NET, "NET" },
    { CH_MENU, "MENU" },       { CH_DATA, "DATA_" },            { CH_SCRIPT, "SCRIPT" },
    { CH_PAK, "PAK" },         { CH_SERVER, "SERVER" },         { CH_CLIENT, "CLIENT" },
    { CH_AI, "AI" },           { CH_FX, "FX" },                 { CH_PATH, "PATH" },
    { CH_LOADSAVE, "LOADSAVE" }, { CH_BSP, "BSP" },             { CH_MATH, "MATH" },
    { CH_INSCRIPT, "INSCRIPT" }, { CH_COLL, "COLL" },           { CH_DEV1, "DEV1" },
    { CH_DEV2, "DEV2" },       { CH_DEV3, "DEV3" },
};

} // namespace

void OpenDebugChannels()
{
    for (const tChannelName& entry : s_aChannelTable) {
        cDebugSystem::AddChannel(entry.m_nId, entry.m_pszName);
        // AddChannel leaves an existing record alone, so this call is what resets the flags of a
        // channel that was there before.
        cDebugSystem::OpenChannel(entry.m_nId, OUT_ALL);
    }
}

// All calls share one buffer, so the result holds only until the next call. Two results used in
// one Printf would both show the later text.
const char* StaticPrintf(const char* format, ...)
{
    static char buffer[1024];
    va_list args;
    va_start(args, format);
    // Cut to fit rather than overrun: callers build names and messages with it.
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// The copy comes from SafeMalloc, so it belongs to the caller and goes back through sstrfree or
// SafeFree, not delete. Null gives null.
char* sstrdup(const char* text)
{
    if (!text)
        return nullptr;
    const size_t size = strlen(text) + 1;
    auto* copy = static_cast<char*>(cDebugSystem::SafeMalloc(size));
    memcpy(copy, text, size);
    return copy;
}

// Takes the pointer by reference and clears it, so a second call does nothing. The test for null
// avoids the log line that SafeFree would print.
void sstrfree(char*& text)
{
    if (text)
        cDebugSystem::SafeFree(text);
    text = nullptr;
}
