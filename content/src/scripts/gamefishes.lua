-- The species. A species names the lures it likes by their base names, with
-- their appeal in hundredths; its mass in pounds is m0 + m1 L + m2 L^2 for a
-- length L in inches. The river's game fish take the starter crank as the bass
-- do: it is the one lure a new angler owns.

DefineFish("lbass", "Largemouth Bass", "Largemouth Bass")
SetFishDims(18.0, 0.5, -0.15, 0.02)
SetFishTemp(24.0, 6.0, 50.0)
SetFishAttr("f", 80)
SetFishLurePref(3, 8, 15)

DefineFish("sunfish", "Sunfish", "Sunfish")
SetFishDims(7.0, 0.05, -0.02, 0.01)
SetFishTemp(25.0, 5.0, 40.0)
SetFishAttr("f", 40)
SetFishLurePref(1, 3, 5)

DefineFish("trout", "Rainbow Trout", "Rainbow Trout")
SetFishDims(16.0, 0.1, -0.05, 0.012)
SetFishTemp(14.0, 5.0, 50.0)
SetFishAttr("f", 80)
SetFishLurePref(2, 5, 10)

DefineFish("walleye", "Walleye", "Walleye")
SetFishDims(20.0, 0.2, -0.08, 0.01)
SetFishTemp(18.0, 6.0, 45.0)
SetFishAttr("f", 80)
SetFishLurePref(3, 6, 12)
