#pragma once
// The loaded world: the level with the effects and decal managers that live
// with it and the sound manager's level, and the precaching of multi-file packs
// by the kind of each packed file.

#include <cstdint>
#include <cstdint>

class cFile;

// The recorded map name (a counted copy), null when none.
extern char* g_pszWorldMap;
// Set: loading the recorded map again resets the level's run-time state.
extern int32_t g_bWorldForceReload;
// Nesting of SoundBeginPrecache and SoundEndPrecache.
extern int32_t g_nSoundPrecacheDepth;

// 1 when the map is loaded or was loaded already; 0 for a null name or a failed load.
// A fresh load is announced at once.
int WorldLoadMap(const char* name);
// The same, leaving a fresh load to be announced by WorldAnnounceMap: the server
// announces its map only once the level's entities are spawned.
int WorldLoadMapUnannounced(const char* name);
// Logs that the map last loaded afresh is loaded, once; nothing when none waits.
void WorldAnnounceMap();
// Unloads the recorded world; clearCache (or the console variable "clearCache") also
// empties the model cache.
void WorldUnLoadMap(int clearCache);
void WorldSetForceReload(int on);

// A nested bracket around sound precaching: only the outermost pair reaches the sound
// manager, and an end without a begin does nothing. Callers check that the manager exists.
void SoundBeginPrecache();
void SoundEndPrecache();

// Precaches every part of a pack, each by its kind. With file null the pack is opened by
// name and closed again; a given pack is read from its next part on and left open.
// 0 when the pack cannot be opened, else 1.
int LoadMultiFile(const char* name, cFile* file);
// Cuts the name at the first ".OUT" (the suffix of compiled script files).
void StripOutSuffix(char* name);
// Behind the engine export EngFixMemory: there is nothing to fix.
void FixMemory();
