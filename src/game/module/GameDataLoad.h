#pragma once
// Loading the game-data tables from their scripts and emptying them again.
//
// - Each load function first clears its table, then runs its script; a missing
//   script leaves the table empty, a failing one leaves what it made before the
//   failure, and the loading of the others goes on. Loading twice leaves one copy.
// - The static data (the profiles) only grow: their clearing step is empty.
// - Per-game data load in the order items, species, regions, tournaments, tips
//   (a species names its lures by their items), and clear in the order species,
//   items, regions, tournaments, tips.

struct tMapStruct;
struct tTourStruct;
struct tTipStruct;

void LoadStaticGameData();
void ReleaseStaticGameData();
void LoadGameData();
void ReleaseGameData();

void LoadMiscData();
void ClearMiscData();
void LoadGameItems();
void ClearGameItems();
void LoadGameFishes();
void ClearGameFishes();
void LoadGameMaps();
void ClearGameMaps();
void LoadGameTournaments();
void ClearGameTournaments();
void LoadFishingTips();
void ClearFishingTips();

// One record's texts freed and its fields emptied, as the clearing steps leave them;
// the region's flags and its sub-regions' shaders stay.
void ClearRegion(tMapStruct& region);
void ClearTournament(tTourStruct& tour);
void ClearTip(tTipStruct& tip);
