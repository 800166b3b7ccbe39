-- The fishing guide's tips. A tip's text lies under scripts/Guide/ in the
-- folder of its kind (ProTips, Tackle, Fish or Regions).

AddTip(PRO_TIPS)
TipName("Casting")
TipFileName("casting.txt")
TipShaderName("tip_cast", "ProTipDialog")

AddTip(PRO_TIPS)
TipName("Working a lure")
TipFileName("working.txt")
TipShaderName("tip_cast", "ProTipDialog")

AddTip(TACKLE_TIPS)
TipName("Rods")
TipFileName("rods.txt")
TipShaderName("tip_tackle", "TackleDialog")

AddTip(TACKLE_TIPS)
TipName("Lines")
TipFileName("lines.txt")
TipShaderName("tip_tackle", "TackleDialog")

-- A species tip is named by the species' code.
AddTip(GAME_FISHES_TIPS)
TipName("lbass")
TipFileName("lbass.txt")
TipShaderName("tip_cast", "FishDialog")

AddTip(GAME_FISHES_TIPS)
TipName("sunfish")
TipFileName("sunfish.txt")
TipShaderName("tip_cast", "FishDialog")

AddTip(GAME_FISHES_TIPS)
TipName("trout")
TipFileName("trout.txt")
TipShaderName("tip_cast", "FishDialog")

AddTip(GAME_FISHES_TIPS)
TipName("walleye")
TipFileName("walleye.txt")
TipShaderName("tip_cast", "FishDialog")

-- A region tip is found by its sub-region's picture.
AddTip(REGIONS_TIPS)
TipName("Sample Lake")
TipFileName("sl.txt")
TipShaderName("map_sl", "RegionDialog")

AddTip(REGIONS_TIPS)
TipName("Sample River")
TipFileName("sr.txt")
TipShaderName("map_sr1", "RegionDialog")
