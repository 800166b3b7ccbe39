-- A dark stain spreading on the ground under the effect, fading at the end.
function fx_pool()
  FXInfo(35, "fx_pool", CLASSID_CFXPOOL)
  FXAbout("stain on the ground")
  FXLife(8, 8, 0, 1, 1, 0)
  POOLShader("FxPoolShader")
  POOLSize(0.5, 0.8)
  POOLGrow(0.3)
  POOLFade(0.25)
  POOLLighting(2)
end
