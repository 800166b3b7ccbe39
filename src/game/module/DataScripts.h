#pragma once
// The registrations of the six game-data scripts: each binds the native
// functions and numeric constants its script calls into the script's state.
// The natives read their arguments by position, act on the record begun last
// and return nothing to the script.
//
// - A Begin..., Define..., Add... or RegisterProfile call begins a record; the
//   setters that follow fill it. A setter before any record of its kind does nothing.
// - A Begin past a table's capacity is refused with a log line, and the setters
//   of that record do nothing until the next Begin that is taken.
// - A lure or line setter while the current item is of another kind is ignored, logged.
// - A field the game cannot serve (a tournament's taken or out-of-range id, its time
//   limit past 1 to 24 hours, a start that is no time of day, an unknown scoring, a map
//   name or region code longer than its field, region flags of no map flag, a tip's
//   kind of no folder, a tip file that is missing or leads out of its folder; a
//   sub-region before any region) refuses its record with one line naming the
//   script's line, the field and the value; the setters that follow do nothing until
//   the next Begin or Add is taken.
// - Any other text longer than its fixed field raises Copy2StaticString's error,
//   which stops the script; the field keeps what it held.
// - Numbers for integer fields are truncated toward zero and saturated to 32 bits,
//   then cut to the field's width; numbers for float fields become 32-bit floats.

struct lua_State;

void MiscLuaRegister(lua_State* L);          // "scripts/misc.lua": the built-in profiles
void RegisterItemsLuaStuff(lua_State* L);    // "scripts/items.lua": the tackle items
void FishesLuaRegister(lua_State* L);        // "scripts/gamefishes.lua": the species
void RegisterMapsLua(lua_State* L);          // "scripts/maps.lua": the regions
void RegisterTournamentsLua(lua_State* L);   // "scripts/tournaments.lua": the tournaments
void RegisterTipsLua(lua_State* L);          // "scripts/tips.lua": the fishing-guide tips
