-- Dirt suspended in the tutorial bay's water, drifting around an underwater camera.
function fx_suschunks_tt()
  FXInfo(13, "fx_suschunks_tt", CLASSID_CFXPS)
  FXAbout("dirt suspended in the water around the camera")
  FXLife(36000, 36000, 0, 1, 1, 0)
  PSParticles(64)
  PSShader("FxBubbleShader")
  PSDebit(0, 12)
  PSShapeBox(3, 2, 3)
  PSVelBox(0, 0, 0, 0.03, 0.02, 0.03)
  PSLife(0, 4, 6)
  PSSize(0, 0.015, 1, 0.02)
  PSColor(0, 0.55, 0.5, 0.35, 0.6, 1, 0.55, 0.5, 0.35, 0.2)
end
