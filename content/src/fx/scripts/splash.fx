-- A short blue sphere where something hits the water.
function splash()
  FXInfo(1, "splash", CLASSID_CFXONE)
  FXAbout("water splash")
  FXLife(0.5, 0.8, 0, 1, 1, 0)
  XOColor(0.3, 0.6, 1.0, 0.8)
end
