#pragma once

// Sum of the replicator ids of every game script class; calling it keeps the
// game's class registrations in the program.
int RegisterGameReplicators();
