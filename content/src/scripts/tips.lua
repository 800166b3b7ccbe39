-- The fishing guide's tips. A tip's text lies under scripts/Guide/ in the
-- folder of its kind (ProTips, Tackle, Fish or Regions).

AddTip(PRO_TIPS)
TipName("Casting")
TipFileName("casting.txt")
TipShaderName("tip_cast", "ProTipDialog")
