#pragma once
// The built-in key-name table: names and US-layout characters of codes 0 to 325.

#include "engine/input/InputSystemInterface.h"

// KEY_NAMED_COUNT entries; a code without a name of its own is named "<>".
const tKeyName* BuiltInKeyNames();
