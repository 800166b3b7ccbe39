// The console configuration: variables with SLOT_SAVE written as command lines,
// read back at start-up by running each line.

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/PakStream.h"
#include "platform/system/FileSystem.h"

namespace {

// Longest line the configuration reader takes (the line buffer holds 2048 characters).
constexpr size_t kMaxLine = 2046;
// A configuration is a few lines per variable; a larger file is not one.
constexpr int64_t kMaxConfigSize = 4 * 1024 * 1024;

// A line reads back as the one command it was written as only when no ';' or line end
// hides in it; a quote may only enclose a string value.
bool IsSafeText(const char* text)
{
    return !strpbrk(text, ";\r\n'");
}

bool IsSafeName(const char* name)
{
    return name && name[0] && IsSafeText(name) && !strpbrk(name, " =");
}

bool IsSafeValue(const char* value, bool quoted)
{
    if (!quoted)
        return IsSafeText(value) && value[0] && value[0] != ' ' && value[0] != '=';
    const size_t length = strlen(value);
    if (length < 2 || value[0] != '\'' || value[length - 1] != '\'')
        return false;
    return IsSafeText(std::string(value + 1, length - 2).c_str());
}

} // namespace

void cConsole::Save(const char* path)
{
    guard(cConsole::Save);
    if (!path || !path[0] || !g_pConsole)
        return;
    // Written beside the file and renamed over it: a run that ends half-way keeps the old file.
    const std::string temporary = std::string(path) + ".tmp";
    FILE* file = PakFopen(temporary.c_str(), "wb");
    if (!file)
        return;
    bool written = true;
    for (int i = 0; i < g_pConsole->GetSlotCount(); ++i) {
        cConsoleSlot* slot = g_pConsole->GetSlot(i);
        if (slot->GetSlotType() != SLOT_VARIABLE || !(slot->GetFlags() & SLOT_SAVE))
            continue;
        cConsoleVar* var = static_cast<cConsoleVar*>(slot);
        char type[8] = "";
        char value[kConsoleTextMax] = "";
        var->GetTypeName(type);
        var->Print(value, sizeof(value));
        if (!IsSafeName(var->GetName()) || !IsSafeValue(value, strcmp(type, "string") == 0)) {
            Printf(CH_CONSOLE, "variable %s not saved: its value would not read back as one command\n",
                   var->GetName() ? var->GetName() : "");
            continue;
        }
        if (PakFprintf(file, "addvar %s %s; %s = %s\r\n", var->GetName(), type, var->GetName(), value) < 0)
            written = false;
    }
    if (ferror(file))
        written = false;
    if (PakFclose(file) != 0)
        written = false;

    std::string from, to;
    FsResolvePath(temporary.c_str(), from);
    FsResolvePath(path, to);
    if (!written || std::rename(from.c_str(), to.c_str()) != 0) {
        Printf(CH_CONSOLE, "could not write '%s'\n", path);
        std::remove(from.c_str());
    }
    unguard;
}

void cConsole::Load(const char* name)
{
    guard(cConsole::Load);
    if (!name || !name[0] || !g_pFileManager)
        return;
    cFile* file = g_pFileManager->Open(name, FILE_MODE_READ);
    if (!file)
        return;
    const int64_t size = file->GetSize();
    if (size < 0 || size > kMaxConfigSize) {
        Printf(CH_CONSOLE, "'%s' holds %lld bytes: not a console configuration\n", name, (long long)size);
        g_pFileManager->Close(&file);
        return;
    }
    std::string text(size_t(size), '\0');
    const int64_t got = size ? file->Read(text.data(), size) : 0;
    g_pFileManager->Close(&file);
    if (got < 0)
        return;
    text.resize(size_t(got));

    // A line ends at LF or a zero byte; what follows a CR is not part of it.
    size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\0')
            ++end;
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        line.resize(strcspn(line.c_str(), "\r"));
        // A longer line would be cut, and its tail could run as a command of its own.
        if (line.size() > kMaxLine) {
            Printf(CH_CONSOLE, "line %d of '%s' is longer than %d characters: skipped\n", number, name, int(kMaxLine));
            continue;
        }
        if (!line.empty())
            RealExec(line.c_str());
    }
    unguard;
}
