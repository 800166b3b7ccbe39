/*
 * Calls ScrError with various codes, files and locations and compares the printed line, the
 * returned code and the counters. The code decides both the severity and the message, and it is
 * returned unchanged. The file list stays in force between calls, so the rows of the first table
 * depend on their order, while the second test sets the counters back before each call.
 */
#include "engine/script/compiler/ScrError.h"

#include <gtest/gtest.h>

#include "engine/script/compiler/FileInfo.h"
#include "support/LogCapture.h"
#include "support/script/CompilerState.h"

namespace {

// The caller owns the record and deletes it after use.
cFileInfo* File(const char* base)
{
    cFileInfo* file = new cFileInfo;
    file->m_pBaseName = ScrStrDup(base);
    return file;
}

} // namespace

TEST(ScrError, ComposesFileLineSeverityNameAndLocation)
{
    test::cCompilerState state;
    cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT");
    cList<cFileInfo*> files(2, 1);
    files.Add(File("angler"));
    files.Add(File(std::string(300, 'n').c_str()));
    const int32_t name = state.Id("m_fDepth");
    // The base name of 300 letters is printed cut to 253, with the extension put on after the cut.
    const std::string longName = std::string(253, 'n') + ".scr";

    // File 2 is past the two entries of the list, so that row prints no file name, just as -1 does
    // in the first row. Codes without a message of their own, such as -50, print only the given
    // text.
    const struct {
        cList<cFileInfo*>* files; int32_t file; int32_t code; const char* text; int32_t line; int32_t ident;
        const char* other; int32_t otherLine; std::string expected;
    } cases[] = {
        { nullptr, -1, -26, "", -1, -1, "", -1, " : LINE -1:  ERROR:  Breakable block not found \n" },
        { &files, 0, -7, "", 12, name, "", -1,
          "angler.scr : LINE 12:  ERROR: m_fDepth Variabile allready defined ! (definition ignored) \n" },
        // A null list keeps the one given before.
        { nullptr, 0, -36, "Cast", 3, -1, "", -1, "angler.scr : LINE 3:  ERROR: Cast Invalid function call \n" },
        { nullptr, 2, -50, "x", 1, -1, "", -1, " : LINE 1:  ERROR: x \n" },
        { nullptr, 0, -51, "", 1, -1, "", -1, "angler.scr : LINE 1:  INTERNAL ERROR :  Undefined child \n" },
        { nullptr, 0, -91, "w", 1, -1, "", -1, "angler.scr : LINE 1:  WARNING : w \n" },
        { nullptr, 0, -112, "", 1, -1, "", -1, "angler.scr : LINE 1:  INTERNAL ERROR :  Call information not found \n" },
        { nullptr, 0, -200, "odd", 1, -1, "", -1, "angler.scr : LINE 1:  INTERNAL ERROR : odd \n" },
        // An identifier index at the table's count falls back to the text.
        { nullptr, 0, -10, "fallback", 4, state.m_Idents.GetCount(), "lure.scr", 9,
          "angler.scr : LINE 4:  ERROR: fallback ID not found File: lure.scr On Line: 9\n" },
        { nullptr, 1, -2, "", 2, -1, "", -1,
          longName + " : LINE 2:  ERROR:  Base class not defined ! (definition ignored) \n" },
    };
    for (const auto& c : cases) {
        test::cLogCapture log;
        EXPECT_EQ(ScrError(c.files, c.file, c.code, c.text, c.line, c.ident, c.other, c.otherLine), c.code);
        EXPECT_EQ(log.Get(), c.expected) << c.code;
    }
    // The list holds bare pointers, so the records are deleted one by one.
    for (int i = 0; i < files.GetCount(); i++)
        delete *files.GetAt(i);
}

TEST(ScrError, CountsErrorsAndWarningsAndPrintsNothingForTheSilentWarning)
{
    test::cCompilerState state;
    // The codes sit on the edges of the ranges: -90 to -99 count as warnings, while -89 and -100
    // on either side are errors, as are 0 and positive codes. -90 is counted but not printed.
    const struct { int32_t code; int errors; int warnings; bool printed; } cases[] = {
        { -50, 1, 0, true }, { 0, 1, 0, true }, { 5, 1, 0, true }, { -51, 1, 0, true }, { -89, 1, 0, true },
        { -90, 0, 1, false }, { -91, 0, 1, true }, { -99, 0, 1, true }, { -100, 1, 0, true },
    };
    for (const auto& c : cases) {
        g_iScrErrors = 0;
        g_iScrWarnings = 0;
        test::cLogCapture log;
        EXPECT_EQ(ScrError(nullptr, -1, c.code, "", 1, -1, "", -1), c.code);
        EXPECT_EQ(g_iScrErrors, c.errors) << c.code;
        EXPECT_EQ(g_iScrWarnings, c.warnings) << c.code;
        EXPECT_EQ(!log.Get().empty(), c.printed) << c.code;
    }
}
