-- An effect that only marks a place, with a modifier that does nothing.
function marker()
  FXInfo(2, "marker", CLASSID_CFXBASE)
  FXAbout("place marker")
  FXLife(2, 2, 1, 1, 0, 0)
  FXMod(CLASSID_CMODBASE)
end
