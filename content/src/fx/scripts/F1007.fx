-- The dock lamp's pool of light on the deck below it at dusk.
function F1007()
  FXInfo(45, "F1007", CLASSID_CFXPOOL)
  FXAbout("dock lamp's pool of light")
  FXLife(36000, 36000, 0, 1, 1, 0)
  POOLShader("FxBubbleShader")
  POOLSize(2.2, 2.2)
  POOLGrow(0)
  POOLFade(0)
  POOLLighting(0)
end
