-- Fish splash.
function fx_fshsplash()
  FXInfo(16, "fx_fshsplash", CLASSID_CFXPS)
  FXAbout("fish splash")
  FXLife(1, 1, 0, 1, 1, 0)
  PSParticles(24)
  PSShader("FxSprayShader")
  PSBurst(12, 20, 0)
  PSVelType(1) PSVelCone(60, 1, 3, 0)
  PSGForce(0, -9.8, 0)
  PSLife(0, 0.5, 0.8)
  PSSize(0, 0.04, 1, 0.1)
  PSColor(0, 0.8, 0.9, 1, 0.9, 1, 0.8, 0.9, 1, 0)
end
