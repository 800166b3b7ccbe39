#pragma once
// The shader area's saver of the field serialiser: shader indices by name. It
// is set from a static initialiser of this area, before any save or load.

// Sets the SAVE_SHADER saver; a test that replaced it may set it again.
void RegisterShaderSaver();
