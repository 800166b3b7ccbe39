#pragma once
// The menus' pictures of the regions' maps, the tournaments' maps and the fish
// guide's tips, loaded while a menu shows them.
//
// - Each Clear releases the pictures of the records in use and marks them unloaded
//   (-1); a record whose picture is not loaded is passed over.
// - Stand-ins until the menu data land: the Loads load nothing and write no list.

void ClearMapsShaders();
void ClearTournamentsMapShaders();
void ClearFishGuideTipsShaders();
void LoadMapShaders();
void LoadTournamentsShaders();
void LoadTackleGuideShaders();
