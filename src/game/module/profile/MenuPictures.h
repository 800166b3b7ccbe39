#pragma once
// The menus' pictures of the regions' maps, the tournaments' maps and the fish
// guide's tips, loaded while a menu shows them.
//
// - Each Load frees its family first, so that no picture is held twice, then loads
//   the picture of every record that names one, in table order, between the two
//   marks of the file-access log; the log's list is "<task>.list" with the family's
//   task name ("MapsShaders", "TournamentMapsShaders", "TackleGuideShaders").
// - A picture that cannot be loaded, or whose name does not fit the loader's text,
//   leaves -1 in its record (the latter is logged).
// - Each Clear releases the pictures of the records in use and marks them unloaded
//   (-1); a record whose picture is not loaded is passed over.
// - The guide's tips without a list, or with an empty one, load and free nothing and
//   leave the file-access log alone.

void ClearMapsShaders();
void ClearTournamentsMapShaders();
void ClearFishGuideTipsShaders();
void LoadMapShaders();
void LoadTournamentsShaders();
void LoadTackleGuideShaders();

// The menus' reader's completions of the three tasks: the family's Load, once the
// task's pack (if there is one) is cached. They answer 0.
int LoadAsyncMapsShadersDone(const char* name, int result, void* user, int id);
int LoadTournamentsMaps(const char* name, int result, void* user, int id);
int LoadFishGuideTipsShaders(const char* name, int result, void* user, int id);
