-- The tackle. RegisterItems runs once the script has been read; each item is
-- finished (its models, sizes and colours, or line types) before the next begins.
-- Lengths of lures are in inches, weights in ounces, running depths in feet.

function RegisterItems()
    -- A medium-heavy rod of 6 ft 6 in.
    BeginItemSetup(ITEM_TYPE_ROD)
    SetItemName("Sport Medium Heavy")
    SetItemShortName("Sport MH")
    SetItemDescription("An all-round casting rod for bass.")
    SetItemBaseName("SportM")
    AddRodModel(RT_MH, 6, 6)

    -- A small shallow-running crankbait in the shad colour.
    BeginItemSetup(ITEM_TYPE_BAIT)
    SetItemName("Fry Crank")
    SetItemShortName("Fry")
    SetItemDescription("A small crankbait that runs a few feet deep.")
    SetItemBaseName("f")
    SetRunningDepth(4)
    SetLureBaseLen(5)
    BeginBaitModel("s", 1.0)
    SetBaitDescription("Small")
    SetBaitDim(2, 0.25)
    BeginBaitAspect("S")

    -- A light monofilament.
    BeginItemSetup(ITEM_TYPE_LINE)
    SetItemName("Finesse")
    SetItemShortName("Finesse")
    SetItemDescription("A thin monofilament line for light lures.")
    SetItemBaseName("Finesse")
    BeginLineSetup("4 lb")
    SetBreakingWeight(4, 4)
    SetLineDiameter(0.18)
end
