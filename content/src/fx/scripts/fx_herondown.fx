-- Down shaken from the heron's body as it beats its wings: now and then a wisp leaves the
-- body's surface, drifts on its wing wash towards the body and sinks, drawing a short pale
-- thread behind it.
function fx_herondown()
  FXInfo(45, "fx_herondown", CLASSID_CFXPST)
  FXAbout("heron down")
  FXLife(36000, 36000, 0, 1, 1, 0)
  PSParticles(8)
  PSShader("FxBubbleShader")
  PSDebit(0, 2)
  PSVelType(1) PSVelCone(60, 0.2, 0.5, 0)
  PSGForce(0, -0.6, 0)
  PSFriction(1, 0.8)
  PSLife(0, 1.2, 1.8)
  PSSize(0, 0.015, 1, 0.025)
  PSColor(0, 0.9, 0.9, 0.88, 0.6, 1, 0.9, 0.9, 0.88, 0)
  PSTTrailInit(0.3, 0.04, 8)
  PSTTrailDraw(0.006, "FxTrailShader")
  FXMod(CLASSID_CMODGENERATOR)
  FXMod(CLASSID_CMODMAGNET) MODMAGNETInit(0.3, 1, 0)
end
