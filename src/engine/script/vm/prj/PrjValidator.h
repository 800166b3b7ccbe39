#pragma once
// Checks the structure of a compiled project without loading it: every chunk
// header (signature, version, type, a size inside the file), every record of
// every body, bodies that fill their chunks exactly, modules that begin with
// an info chunk and end with a code chunk, the export, file-info and
// debug-info chunks only once and in the first module, and an export chunk
// whose kinds come in the writer's order. Operands are not checked here: what
// they address is known only once the project is loaded.

#include <string>

#include "engine/script/vm/prj/PrjFormat.h"

class cFile;

// From the file's position to its end. On success the project is filled in
// when asked for; on failure the error says what was wrong and where.
bool ValidatePrj(cFile* file, tPrjProject* project, std::string* error);
bool ValidatePrjBytes(const std::string& bytes, tPrjProject* project, std::string* error);
