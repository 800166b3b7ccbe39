-- Lure splash.
function fx_lrsplash()
  FXInfo(11, "fx_lrsplash", CLASSID_CFXPS)
  FXAbout("lure splash")
  FXLife(1, 1, 0, 1, 1, 0)
  PSParticles(10)
  PSShader("FxSprayShader")
  PSBurst(8, 12, 0)
  PSVelType(1) PSVelCone(40, 1.5, 3, 0)
  PSGForce(0, -9.8, 0)
  PSLife(0, 0.4, 0.7)
  PSSize(0, 0.03, 1, 0.08)
  PSColor(0, 0.8, 0.9, 1, 0.9, 1, 0.8, 0.9, 1, 0)
end
