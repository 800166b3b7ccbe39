#pragma once
// The loaded world and pack precaching.
// Stand-in until world loading lands: no level is ever loaded, and a pack is
// only opened, not precached.

class cFile;

// Unloads the recorded world; clearCache also empties the model cache.
void WorldUnLoadMap(int clearCache);
// Precaches every part of a pack: 0 when the pack cannot be opened, else 1.
int LoadMultiFile(const char* name, cFile* file);
// Behind the engine export EngFixMemory: there is nothing to fix.
void FixMemory();
