-- Ring around a lure resting on the surface.
function fx_lrwtdist2()
  FXInfo(20, "fx_lrwtdist2", CLASSID_CFXPS)
  FXAbout("ring around a lure resting on the surface")
  FXLife(36000, 36000, 0, 1, 1, 0)
  PSParticles(16)
  PSShader("FxBubbleShader")
  PSDebit(0, 3)
  PSShapeType(2) PSShapeBox(0.05, 0.05, 0)
  PSLife(0, 1, 1.5)
  PSSize(0, 0.05, 1, 0.25)
  PSColor(0, 1, 1, 1, 0.5, 1, 1, 1, 1, 0)
end
