#pragma once
// What the menus' render choices tell the renderer, and what it offers them: the
// shader script's level parameters and the water pipeline's support flags.

// The shader script's "SetLevelName", "SetWeatherType", "SetTimeType" and "SetAdvancedSky",
// in that order, with the current map name, weather, time of day and advanced-sky option.
void UpdateShadersParams();

// The water pipeline's reflection- and refraction-supported flags, whether or not the options
// turn them on; 0 without a renderer or water pipeline.
int Support_Reflection();
int Support_Refraction();
