-- The clumps of a bed of floating weed, shoved aside by a boat's hull: weightless on the
-- water, they drift off turning and the water's drag brings them to rest.
function fx_weedbed()
  FXInfo(35, "fx_weedbed", CLASSID_CFXBS)
  FXAbout("floating weed pushed aside")
  FXLife(36000, 36000, 0, 1, 1, 0)
  BSPush(0, 1.2, 1.6)
  BSUMass(0)
  BSSpawn(0.3)
  BSFriction(1, 1.5)
  BSColision(0, 1, 0)
  BSLighting(0)
end
