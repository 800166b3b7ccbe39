-- V-wake of a lure moving on the surface.
function fx_lrwtdistv()
  FXInfo(21, "fx_lrwtdistv", CLASSID_CFXPS)
  FXAbout("V-wake of a lure moving on the surface")
  FXLife(36000, 36000, 0, 1, 1, 0)
  PSParticles(48)
  PSShader("FxBubbleShader")
  PSDebit(0, 10)
  PSShapeType(2) PSShapeBox(0.08, 0.02, 0)
  PSLife(0, 0.6, 1)
  PSSize(0, 0.04, 1, 0.18)
  PSColor(0, 1, 1, 1, 0.6, 1, 1, 1, 1, 0)
  FXMod(CLASSID_CMODINPUT) MODINPUTflags(1, 0, 0, 0, 0) MODINPUTrange(0, 200) MODINPUTdebit(0, 30)
end
