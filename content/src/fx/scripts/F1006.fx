-- Sunlight slanting down through the trees on the river's bank: a long pale beam that
-- shimmers as the leaves move.
function F1006()
  FXInfo(44, "F1006", CLASSID_CFXL)
  FXAbout("sunbeam through the trees")
  FXLife(36000, 36000, 0, 1, 1, 0)
  LShader("FxBeamShader")
  LLength(9, 9)
  LSize(0.6, 1.4)
  LScale(0.95, 1.05)
  LColor(0, 1, 0.95, 0.75, 0.25, 1, 1, 0.95, 0.75, 0.25)
  LAnimation(1, 0.5)
  LRect(0, 0, 0, 1, 0.5, 0.1, 0, 0.5, 1, 1)
end
