#pragma once
// A small world for the entity field serialiser: a holder entity with members
// of every kind the serialiser knows, two targets of its references, and the
// model, physics, shader and script links it calls. The save fuzz target loads
// into it; the seed writer saves it through the serialiser itself.

class cStream;

namespace fuzz {

// The variant whose first target's block names the second target's slot.
inline constexpr int kOtherSlot = 3;

// Fills a fresh world (variant 0 leaves it empty) and saves every entity in
// slot order, as a saved game does; 1 on success.
int SaveWorld(cStream* stream, int variant);
// Loads every entity of a fresh world from the stream, relinks the references
// when all loaded, and destroys the world; 1 when everything loaded.
int LoadWorld(cStream* stream);

} // namespace fuzz
