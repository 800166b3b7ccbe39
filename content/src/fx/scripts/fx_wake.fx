-- A ribbon of foam laid behind what carries it.
function fx_wake()
  FXInfo(33, "fx_wake", CLASSID_CFXTRAIL)
  FXAbout("foam ribbon of a wake")
  FXTRAILInit(0.8, 0.04, 20)
  FXTRAILDraw(0.3, 0.9, 0.95, 1, "FxTrailShader")
end
