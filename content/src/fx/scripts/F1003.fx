-- Round the foot of the heron's post: a faint ring spreading and fading, again and again,
-- as the bird settles and shifts on its perch.
function F1003()
  FXInfo(42, "F1003", CLASSID_CFXPOOL)
  FXAbout("heron post rings")
  FXLife(2.5, 3.5, 100000, 1, 1, 0)
  POOLShader("FxRingShader")
  POOLSize(1.2, 1.6)
  POOLGrow(0.9)
  POOLFade(0.6)
  POOLRotation(1)
  POOLLighting(1)
end
