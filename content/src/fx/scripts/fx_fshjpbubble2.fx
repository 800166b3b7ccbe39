-- Second bubbles of a fish falling back in.
function fx_fshjpbubble2()
  FXInfo(27, "fx_fshjpbubble2", CLASSID_CFXPS)
  FXAbout("second bubbles of a fish falling back in")
  FXLife(3, 3, 0, 1, 1, 0)
  PSParticles(16)
  PSShader("FxBubbleShader")
  PSBurst(6, 10, 0)
  PSShapeType(1) PSShapeSphere(0.2, 0.4)
  PSVelBox(0, 0.3, 0, 0.1, 0.1, 0.1)
  PSLife(0, 2, 3)
  PSSize(0, 0.03, 1, 0.06)
  PSColor(0, 1, 1, 1, 0.7, 1, 1, 1, 1, 0)
end
