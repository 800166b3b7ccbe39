-- The wash round each buoy off the dock, carried by the buoy's bone "wash" at the water:
-- spray thrown up as a boat's wave lifts it, a drop now and then while it rides still.
-- The drops bounce off the buoy (its bone "hull") and end where they meet the water.
function F1002()
  FXInfo(41, "F1002", CLASSID_CFXPS)
  FXAbout("buoy wash")
  FXLife(36000, 36000, 0, 1, 1, 0)
  PSParticles(32)
  PSShader("FxSprayShader")
  PSDebit(0, 1)
  PSShapeType(2) PSShapeBox(0.25, 0.25, 0.05)
  PSVelType(1) PSVelCone(50, 0.6, 1.4, 0)
  PSGForce(0, -9.8, 0)
  PSLife(0, 0.5, 0.8)
  PSSize(0, 0.08, 1, 0.2)
  PSColor(0, 0.85, 0.92, 1, 0.9, 1, 0.85, 0.92, 1, 0)
  FXMod(CLASSID_CMODSPEEDER) MODSPEEDERspeed(0.05, 0.6) MODSPEEDERdebit(1, 40)
  FXMod(CLASSID_CMODCOLIDER)
end
