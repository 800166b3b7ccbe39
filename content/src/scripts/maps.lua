-- The regions. A region's maps are named by its code; a region of one
-- sub-region has one map, named by the code alone.

BeginRegionSetup("Sample Lake", "sl")
SetRegionDescription("A small lake with weed beds and a rocky point.")
SetFlags(SHOW_MAP_FLAG)
BeginSubregionSetup("Sample Lake")
SetShaderName("map_sl")
SetSubregionDescription("Shallow bays to the north, deep water by the dam.")
SetFishTypes("Largemouth Bass, Sunfish")
SetFishDescription("Bass hold by the weeds; sunfish school in the bays.")
SetWaterDescription("Clear, warm water.")

-- The tutorial: a bay of the lake, kept off the region lists.
BeginRegionSetup("Tutorial", "tt")
SetRegionDescription("Learn to drive the boat, cast, strike and land a fish.")
SetFlags(HIDE_MAP_FLAG)
BeginSubregionSetup("Tutorial")
SetShaderName("map_sl")
SetSubregionDescription("A quiet bay with bass by the marker.")
SetFishTypes("Largemouth Bass")
SetFishDescription("Bass wait by the marker for your first cast.")
SetWaterDescription("Clear, calm water.")
