#pragma once
// The names of shaders that files carry (fonts, make-ups) before the shader manager
// looks them up: a name is the global function of its shader, so a byte outside the
// printable ones (33 to 126) is damage, not a name.

#include <string>

// Empty for a name of printable bytes, else the first other byte and its place:
// "byte 0xb9 at 1".
std::string ShaderNameFault(const char* name);

// The name as a log line may hold it: bytes outside the printable ones as \xNN.
std::string ShaderNameText(const char* name);
