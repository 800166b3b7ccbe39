-- The line cutting the water where it leaves it: the faster that point moves, the more it sprays.
function fx_linedist()
  FXInfo(19, "fx_linedist", CLASSID_CFXPS)
  FXAbout("line wake in the water")
  FXLife(36000, 36000, 0, 1, 1, 0)
  PSParticles(32)
  PSShader("FxBubbleShader")
  PSDebit(0, 4)
  PSShapeType(2) PSShapeBox(0.05, 0.05, 0)
  PSLife(0, 0.5, 0.8)
  PSSize(0, 0.02, 1, 0.12)
  PSColor(0, 1, 1, 1, 0.5, 1, 1, 1, 1, 0)
  FXMod(CLASSID_CMODINPUT) MODINPUTflags(1, 0, 0, 0, 0) MODINPUTrange(0, 10) MODINPUTdebit(0, 24)
end
