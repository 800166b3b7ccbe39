#pragma once
// Script objects as the class manager re-creates them before a load: a native
// object with fields of every kind of the script field serialiser under the
// root class's block, and an execution state holding a native object and a
// string. The script fuzz targets load into them; the seed writer saves them
// through the program's own writers.

#include <cstddef>
#include <cstdint>

class cStream;

namespace fuzz {

// Saves a filled object (variant 0 leaves it as created); 1 on success.
int SaveScrObject(cStream* stream, int variant);
// Loads a fresh object from the stream, resolves its references and destroys it.
int LoadScrObject(cStream* stream);

int SaveScrState(cStream* stream, int variant);
// Loads a fresh state, relinks its references, saves it again and destroys it.
int LoadScrState(cStream* stream);

// The script system as the game starts it, made once per process: the pair of
// InitScript, the holder registered as a native class, and one compiled project
// loaded as a map's pack hands it over. Its class cSwimmer waits in a latent
// call in its Update and holds a string; cAngler's native part is a holder.
void MakeScrGame();
// Marks a registered native class as imported by the game's project, as a project
// compiled against it imports it, so that the manager makes objects of it by name.
void ImportScrClass(const char* name);
// Saves the class manager's block (variant 0 with no objects); 1 on success.
int SaveScrGame(cStream* stream, int variant);
// Loads the block into the manager, looks at every object, saves them again,
// updates them twice as the game's frames do and removes them all.
int LoadScrGame(cStream* stream);

// Ends the process when the script arena holds another number of blocks than
// before: what a load allocates there must go with its object.
void CheckScrArena(int blocksBefore);
int ScrArenaBlocks();

// A target's run: the bytes as a stream into one of the loads above, through
// fuzz::Load, with the arena checked afterwards.
void RunScrLoad(const uint8_t* data, size_t size, int (*load)(cStream*));

} // namespace fuzz
