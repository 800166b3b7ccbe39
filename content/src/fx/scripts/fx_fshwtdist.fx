-- Ring where a fish touches the surface.
function fx_fshwtdist()
  FXInfo(25, "fx_fshwtdist", CLASSID_CFXPS)
  FXAbout("ring where a fish touches the surface")
  FXLife(36000, 36000, 0, 1, 1, 0)
  PSParticles(24)
  PSShader("FxBubbleShader")
  PSDebit(0, 6)
  PSShapeType(2) PSShapeBox(0.15, 0.15, 0)
  PSLife(0, 0.8, 1.2)
  PSSize(0, 0.06, 1, 0.3)
  PSColor(0, 1, 1, 1, 0.5, 1, 1, 1, 1, 0)
end
