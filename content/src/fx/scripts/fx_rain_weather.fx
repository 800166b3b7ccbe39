-- Rain falling about the camera. The time controller's rain is given this name but draws
-- its drops and streaks in its own particle tanks; the effect stands for the weather alone.
function fx_rain_weather()
  FXInfo(13, "fx_rain_weather", CLASSID_CFXPS)
  FXAbout("rain falling about the camera")
  FXLife(36000, 36000, 0, 1, 1, 0)
  PSParticles(64)
  PSShader("fx_rainwater")
  PSDebit(0, 32)
  PSShapeBox(4, 0, 4)
  PSVelBox(0, -6, 0, 0.1, 0.5, 0.1)
  PSLife(0, 0.8, 1)
  PSSize(0, 0.01, 1, 0.01)
  PSColor(0, 0.8, 0.85, 0.9, 0.5, 1, 0.8, 0.85, 0.9, 0.3)
end
