-- The heron's wing tip as it beats: a faint streak of stirred air laid behind the tip,
-- gone within a third of a second; added over the scene, so it only lightens the sky.
function fx_heronwing()
  FXInfo(44, "fx_heronwing", CLASSID_CFXTRAIL)
  FXAbout("heron wing beat")
  FXTRAILInit(0.3, 0.03, 12)
  FXTRAILDraw(0.025, 0.22, 0.24, 0.26, "FxBeamShader")
end
