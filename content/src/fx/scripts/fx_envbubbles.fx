-- Bubbles rising from the bed.
function fx_envbubbles()
  FXInfo(13, "fx_envbubbles", CLASSID_CFXPS)
  FXAbout("bubbles rising from the bed")
  FXLife(36000, 36000, 0, 1, 1, 0)
  PSParticles(48)
  PSShader("FxBubbleShader")
  PSDebit(0, 6)
  PSShapeBox(2, 0, 2)
  PSVelBox(0, 0.4, 0, 0.05, 0.1, 0.05)
  PSLife(0, 3, 5)
  PSSize(0, 0.02, 1, 0.04)
  PSColor(0, 0.9, 0.95, 1, 0.7, 1, 0.9, 0.95, 1, 0.3)
end
