#pragma once
// The menus' console commands: navigation, the career, free-fishing and option
// screens' choices, the menus' resources and a few developer controls.
//
// - Registered in a fixed order by InterfaceAddConsoleCommands, which then links the
//   saved option variables and reads the key bindings; InterfaceRemoveConsoleCommands
//   removes them, unlinks the variables and writes the key bindings.
// - Every command has the console flags 0 but "SelectFocusObject", which only developer
//   mode sees.
// - Clamping keeps a value within its two bounds inclusive; wrapping takes it modulo the
//   count, so that a step of -1 from the first entry reaches the last. A region without
//   sub-regions leaves the sub-region commands without effect.
// - A text longer than its fixed field is refused with the length message and changes nothing.

// The names registered, in order, ended by null.
const char* const* InterfaceConsoleNames();

// Reads the fields of a capture code (lower-case digits, "_" between the groups);
// it prints nothing and changes nothing.
void DecodeHighScoreFishCode(const char* code);
