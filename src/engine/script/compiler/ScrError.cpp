/*
 * Turns an error code into one log line, a count and a return value. ScrError picks the severity
 * and the counter from the range the code falls in, FormatOf supplies the message text, and Printf
 * puts the five string parts together. The file list is remembered between calls, so a caller
 * without it can still have its file named.
 */
#include "engine/script/compiler/ScrError.h"

#include <cstdio>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/compiler/FileInfo.h"
#include "engine/script/compiler/ScrGlobals.h"
#include "engine/script/vm/StrTable.h"

// Internal errors are counted here together with ordinary errors; warnings have their own counter.
int32_t g_iScrErrors = 0;
int32_t g_iScrWarnings = 0;
// Only the pointer is kept, so the list must stay alive as long as calls with a null list may
// follow.
cList<cFileInfo*>* g_pScrErrorFiles = nullptr;

namespace {

// One message of the table. All formats are printed by the same call, so a new one must take
// exactly five strings in the same order.
struct tMessage
{
    int32_t m_iCode;
    const char* m_pFormat;
};

// Each format takes the file, the line part, the severity, the name and the second location.
const tMessage MESSAGES[] = {
    { -1, "%s%s%s%s Classes can be defined only in the main scope ! (definition ignored) %s\n" },
    { -2, "%s%s%s%s Base class not defined ! (definition ignored) %s\n" },
    { -3, "%s%s%s%s States can be defined only in the class scope ! (definition ignored) %s\n" },
    { -4, "%s%s%s%s Base state not defined ! (definition ignored) %s\n" },
    { -5, "%s%s%s%s Classes allready defined ! (definition ignored) %s\n" },
    { -6, "%s%s%s%s State allready defined ! (definition ignored) %s\n" },
    { -7, "%s%s%s%s Variabile allready defined ! (definition ignored) %s\n" },
    { -8, "%s%s%s%s Parameters not in function ! (definition ignored) %s\n" },
    { -9, "%s%s%s%s Scope not found ignored) %s\n" },
    { -10, "%s%s%s%s ID not found %s\n" },
    { -11, "%s%s%s%s Local information not found %s\n" },
    { -12, "%s%s%s%s Unable to overide class %s\n" },
    { -13, "%s%s%s%s Unable to overide variabile %s\n" },
    { -14, "%s%s%s%s Data not found %s\n" },
    { -15, "%s%s%s%s Unable to overide function %s\n" },
    { -16, "%s%s%s%s Unable to find returning function %s\n" },
    { -17, "%s%s%s%s Child 1 ot found %s\n" },
    { -18, "%s%s%s%s Child 2 ot found %s\n" },
    { -19, "%s%s%s%s Child 3 ot found %s\n" },
    { -20, "%s%s%s%s Child 4 ot found %s\n" },
    { -21, "%s%s%s%s Child 5 ot found %s\n" },
    { -22, "%s%s%s%s ID not defining structure %s\n" },
    { -23, "%s%s%s%s ID not defining variabile %s\n" },
    { -24, "%s%s%s%s Left ID not defined %s\n" },
    { -25, "%s%s%s%s Left member invalid %s\n" },
    { -26, "%s%s%s%s Breakable block not found %s\n" },
    { -27, "%s%s%s%s Unable to calculate class size %s\n" },
    { -28, "%s%s%s%s Continue block not found %s\n" },
    { -29, "%s%s%s%s Return not found %s\n" },
    { -30, "%s%s%s%s Uncompatibile types %s\n" },
    { -31, "%s%s%s%s Index expresion expected %s\n" },
    { -32, "%s%s%s%s Void function returning non void %s\n" },
    { -33, "%s%s%s%s Case expresion invalid %s\n" },
    { -34, "%s%s%s%s Case operator invalid %s\n" },
    { -35, "%s%s%s%s Too many defaults stated in switch %s\n" },
    { -36, "%s%s%s%s Invalid function call %s\n" },
    { -37, "%s%s%s%s Class type not found %s\n" },
    { -38, "%s%s%s%s Channel not public (try use <channel name> in project file %s\n" },
    { -39, "%s%s%s%s Invalid state call %s\n" },
    { -40, "%s%s%s%s Unable to manage variabile (should have the most base class cBaseClass) %s\n" },
    { -41, "%s%s%s%s Latent functions should be declared inside a class %s\n" },
    { -42, "%s%s%s%s Latent functions should be called inside Update or inside a latent function %s\n" },
    { -43, "%s%s%s%s State channging functions can be called only for managed objects %s\n" },
    { -44, "%s%s%s%s Ciclic inheritance found %s\n" },
    { -45, "%s%s%s%s Should be inside a cBaseClass derived object %s\n" },
    { -46, "%s%s%s%s expression nested too deeply %s\n" },
    { -47, "%s%s%s%s statements nested too deeply %s\n" },
    { -51, "%s%s%s%s Undefined child %s\n" },
    { -52, "%s%s%s%s General error %s\n" },
    { -53, "%s%s%s%s Child 1 return not found %s\n" },
    { -54, "%s%s%s%s Child 2 return not found %s\n" },
    { -55, "%s%s%s%s Child 3 return not found %s\n" },
    { -56, "%s%s%s%s Child 4 return not found %s\n" },
    { -57, "%s%s%s%s Child 5 return not found %s\n" },
    { -100, "%s%s%s%s Next's input not found %s\n" },
    { -101, "%s%s%s%s Child 1's input not found %s\n" },
    { -102, "%s%s%s%s Child 2's input not found %s\n" },
    { -103, "%s%s%s%s Child 3's input not found %s\n" },
    { -104, "%s%s%s%s Child 4's input not found %s\n" },
    { -105, "%s%s%s%s Child 5's input not found %s\n" },
    { -106, "%s%s%s%s Child 1's output not found %s\n" },
    { -107, "%s%s%s%s Child 2's output not found %s\n" },
    { -108, "%s%s%s%s Child 3's output not found %s\n" },
    { -109, "%s%s%s%s Child 4's output not found %s\n" },
    { -110, "%s%s%s%s Child 5's output not found %s\n" },
    { -111, "%s%s%s%s Invalid variabile scope %s\n" },
    { -112, "%s%s%s%s Call information not found %s\n" },
};

// Counted and never printed.
constexpr int32_t SILENT_WARNING = -90;

// A linear search, so the order of the table does not matter; if a code were listed twice, the
// first entry would win.
const char* FormatOf(int32_t code)
{
    for (const tMessage& message : MESSAGES)
        if (message.m_iCode == code)
            return message.m_pFormat;
    // A code without an entry, such as -48, still prints its file, line, severity, name and second
    // location.
    return "%s%s%s%s %s\n";
}

} // namespace

int ScrError(cList<cFileInfo*>* files, int32_t file, int32_t code, const char* text, int32_t line,
             int32_t ident, const char* otherFile, int32_t otherLine)
{
    guard(ScrError);
    if (files)
        g_pScrErrorFiles = files;

    char fileName[260] = "";
    // An index outside the list, -1 included, leaves the file name empty instead of failing.
    if (g_pScrErrorFiles && file >= 0 && file < g_pScrErrorFiles->GetCount()) {
        const cFileInfo* record = *g_pScrErrorFiles->GetAt(file);
        // The cut at 253 characters leaves room for ".scr" and the closing NUL within the 260
        // bytes.
        if (record && record->m_pBaseName)
            snprintf(fileName, sizeof fileName, "%.253s.scr", record->m_pBaseName);
    }

    char linePart[32];
    snprintf(linePart, sizeof linePart, " : LINE %i: ", line);

    const char* severity = " ERROR: ";
    // The ranges are tested from the top down: -50 and above are errors, -51 to -89 internal
    // errors, -90 to -99 warnings, and -100 and below internal errors again. A new code must be
    // numbered in the range of its severity.
    if (code >= -50) {
        g_iScrErrors++;
    } else if (code >= -89) {
        severity = " INTERNAL ERROR : ";
        g_iScrErrors++;
    } else if (code >= -99) {
        severity = " WARNING : ";
        g_iScrWarnings++;
    } else {
        severity = " INTERNAL ERROR : ";
        g_iScrErrors++;
    }

    char location[300] = "";
    // A long file name is cut to fit the buffer, which can drop the line number after it.
    if (otherLine >= 0)
        snprintf(location, sizeof location, "File: %s On Line: %i", otherFile ? otherFile : "", otherLine);

    const char* name = text ? text : "";
    // A valid identifier index takes precedence over text, which serves only when ident is out of
    // range or there is no table.
    if (g_pScrIdents && ident >= 0 && ident < g_pScrIdents->GetCount())
        name = g_pScrIdents->GetText(ident);

    // The silent warning has already been counted above, so only its output is suppressed.
    if (code != SILENT_WARNING)
        Printf(CH_SCRIPT, FormatOf(code), fileName, linePart, severity, name, location);
    // The code comes back unchanged, so a caller can report and return it in one statement.
    return code;
    unguard;
}
