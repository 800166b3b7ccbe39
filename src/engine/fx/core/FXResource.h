#pragma once
// The program's own resources: texts compiled in, found by type and number.
// Tests may take one away and put it back.

#include <cstddef>
#include <cstdint>

// The text and its size, or null when there is no such resource.
const char* FXFindResource(const char* type, int32_t id, size_t* size);
// Replaces the resource; a null text removes it.
void FXSetResource(const char* type, int32_t id, const char* text);

// The class definitions, as compiled in from content/src/fx/FxClasses.ini.
const char* FXClassesIniText();
inline constexpr const char* kFXClassesType = "INI";
inline constexpr int32_t kFXClassesId = 101;
