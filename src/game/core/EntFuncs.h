#pragma once
// The game module's functions on the server's entities.

// The slot of the first server entity whose name is the given one, compared without
// regard to case; -1 when none. Stand-in until the entities carry their names: -1.
int FindSvEntity(const char* name);
