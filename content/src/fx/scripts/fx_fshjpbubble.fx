-- Bubbles of a fish jump.
function fx_fshjpbubble()
  FXInfo(18, "fx_fshjpbubble", CLASSID_CFXPS)
  FXAbout("bubbles of a fish jump")
  FXLife(2, 2, 0, 1, 1, 0)
  PSParticles(24)
  PSShader("FxBubbleShader")
  PSBurst(10, 16, 0)
  PSShapeType(1) PSShapeSphere(0.1, 0.2)
  PSVelBox(0, 0.5, 0, 0.2, 0.2, 0.2)
  PSLife(0, 1, 2)
  PSSize(0, 0.02, 1, 0.05)
  PSColor(0, 1, 1, 1, 0.8, 1, 1, 1, 1, 0)
end
