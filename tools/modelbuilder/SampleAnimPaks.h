#pragma once
// The sample animation paks of the humans, made through the program's own
// classes: two-key rotations for the parts 0 to 3 of the sample human, each
// animation with a control for every bone its part gathers, the keys in the
// pak's own pool (reserved whole before the first channel).
// - "game.ap": legs "run" and "jog" (jog shares run's controls as its base),
//   torso "cast" and "reel", hand "grip", head "look"; on every part "IdleStart",
//   "Fishing", "Catch", "EnterFighting", "TurnLeft", "TurnRight", "EnterCasting",
//   "Casting", "CastingArcade", "EnterFishing" (the states of the angler's
//   scripts; those named "Enter..." play once).
// - "boat.ap": legs "sit", torso "drive" and "steer" (sharing drive's), hand
//   "throttle", head "lookout"; on every part "Drive", "Sit", "GuideOn", "GuideOff".
// - "guide.ap": legs "stand", torso "point" and "wave" (sharing point's), hand
//   "hold", head "nod".
// - "walk.ap": legs "stroll" and "amble" (sharing stroll's); "early.ap": legs "step".

#include <string>
#include <vector>

class cModelAnimPak;

namespace tools {

// The names of the sample paks, in the order they are listed above.
const std::vector<std::string>& SampleAnimPakNames();
// Fills an empty pak with the named sample and names it so; throws
// std::invalid_argument for a name of none.
void BuildSampleAnimPak(const std::string& name, cModelAnimPak& pak);

} // namespace tools
