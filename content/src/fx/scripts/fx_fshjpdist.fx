-- Surface ring where a jumping fish crosses.
function fx_fshjpdist()
  FXInfo(24, "fx_fshjpdist", CLASSID_CFXPS)
  FXAbout("surface ring where a jumping fish crosses")
  FXLife(2, 2, 0, 1, 1, 0)
  PSParticles(16)
  PSShader("FxBubbleShader")
  PSBurst(8, 12, 0)
  PSShapeType(2) PSShapeBox(0.2, 0.2, 0)
  PSLife(0, 1, 1.6)
  PSSize(0, 0.1, 1, 0.5)
  PSColor(0, 1, 1, 1, 0.6, 1, 1, 1, 1, 0)
  FXMod(CLASSID_CMODINPUT) MODINPUTflags(0, 0, 1, 0, 0) MODINPUTrange(0, 10) MODINPUTscalemul(0.5, 2, 0.5, 2)
end
