#pragma once
// The one reporter of the script compiler's errors and warnings after parsing:
// composes a log line from the file, the line, a severity and the message of a
// code, prints it on the script channel, counts it and returns the code.

#include <cstdint>

#include "engine/core/containers/List.h"

class cFileInfo;

// Reset by the driver at the start of each project.
extern int32_t g_iScrErrors;
extern int32_t g_iScrWarnings;
// The compiler's file list as last given to ScrError.
extern cList<cFileInfo*>* g_pScrErrorFiles;

// files: the file list, or null to keep the one given before; file: index in
// it or -1; text: the name part when ident is not an identifier index;
// otherFile and otherLine: a second location, shown when otherLine >= 0.
int ScrError(cList<cFileInfo*>* files, int32_t file, int32_t code, const char* text, int32_t line,
             int32_t ident, const char* otherFile, int32_t otherLine);
