-- Mud stirred where the lure touches the bed.
function fx_lrmdtrail()
  FXInfo(22, "fx_lrmdtrail", CLASSID_CFXPS)
  FXAbout("mud stirred where the lure touches the bed")
  FXLife(36000, 36000, 0, 1, 1, 0)
  PSParticles(32)
  PSShader("FxBubbleShader")
  PSDebit(0, 8)
  PSShapeBox(0.05, 0, 0.05)
  PSVelBox(0, 0.1, 0, 0.05, 0.05, 0.05)
  PSLife(0, 1, 2)
  PSSize(0, 0.04, 1, 0.15)
  PSColor(0, 0.45, 0.38, 0.25, 0.6, 1, 0.45, 0.38, 0.25, 0)
end
