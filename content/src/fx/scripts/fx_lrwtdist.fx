-- Lure wake in the water.
function fx_lrwtdist()
  FXInfo(12, "fx_lrwtdist", CLASSID_CFXPS)
  FXAbout("lure wake in the water")
  FXLife(36000, 36000, 0, 1, 1, 0)
  PSParticles(32)
  PSShader("FxBubbleShader")
  PSDebit(0, 12)
  PSShapeType(2) PSShapeBox(0.1, 0.1, 0)
  PSLife(0, 0.8, 1.2)
  PSSize(0, 0.04, 1, 0.2)
  PSColor(0, 1, 1, 1, 0.6, 1, 1, 1, 1, 0)
end
