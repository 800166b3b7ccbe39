#pragma once
// The engine's side of the module boundary: the export table the application
// hands to the game and interface modules when it binds them.

struct tEngineExports;

// Fills the table with the engine's entries and copies it into g_EngineTable. The game
// manager must exist: the two stream words are its server's outgoing streams.
void EngineExport(tEngineExports* table);
// Engine table word 53: an in-game movie whose failure is logged and recovered from, never passed on.
int PlayInGameMovie(const char* path, float value, int flags);
