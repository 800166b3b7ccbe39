-- The dock lamp's beam of light from its place along its heading, flickering through two frames.
function F1005()
  FXInfo(31, "F1005", CLASSID_CFXL)
  FXAbout("dock lamp's beam")
  FXLife(36000, 36000, 0, 1, 1, 0)
  LShader("FxBeamShader")
  LLength(4, 4)
  LSize(0.05, 0.15)
  LScale(0.9, 1.1)
  LColor(0, 1, 0.9, 0.6, 0.8, 1, 1, 0.9, 0.6, 0.8)
  LAnimation(1, 1)
  LRect(0, 0, 0, 1, 0.5, 0.1, 0, 0.5, 1, 1)
end
