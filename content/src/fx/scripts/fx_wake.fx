-- A ribbon of foam laid behind what carries it.
function fx_wake()
  FXInfo(33, "fx_wake", CLASSID_CFXTRAIL)
  FXAbout("foam ribbon of a wake")
  FXTRAILInit(0.8, 0.04, 20)
  FXTRAILDraw(0.15, 0.8, 0.88, 0.92, "FxFoamTrail")
end
