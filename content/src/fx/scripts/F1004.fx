-- The walkers' steps on the dock: small puffs of dust and splinters kicked from the planks
-- as a walker goes. The stream never stops (one that thins out falls behind a walker and
-- starts afresh), but a puff of a still walker is a speck that lasts a blink: the walker's
-- speed gives the puffs their size and life. They are stirred by the air and held low,
-- round his feet, each splinter a short brown streak.
function F1004()
  FXInfo(43, "F1004", CLASSID_CFXPS)
  FXAbout("dock steps")
  FXLife(36000, 36000, 0, 1, 1, 0)
  PSParticles(24)
  PSShader("FxBubbleShader")
  PSDebit(0, 12)
  PSShapeType(2) PSShapeBox(0.15, 0.01, 0.15)
  PSVelBox(0, 0.25, 0, 0.15, 0.1, 0.15)
  PSGForce(0, -0.3, 0)
  PSLife(0, 0.1, 0.15)
  PSScale(0, 0.02, 0.04)
  PSSize(0, 0.15, 1, 0.4)
  PSColor(0, 0.82, 0.78, 0.7, 0.7, 1, 0.85, 0.82, 0.75, 0)
  FXMod(CLASSID_CMODSPEEDER) MODSPEEDERspeed(0, 1.2) MODSPEEDERdebit(12, 18) MODSPEEDERfactors(0.6, 1, 0)
  FXMod(CLASSID_CMODPERTURBATOR) MODPERTURBATORInit(0.6, 0.1) MODPERTURBATORDebit(8) MODPERTURBATORFmul(1, 1, 0.2, 0.6, 1, 1)
  FXMod(CLASSID_CMODMAGNETS) MODMAGNETSInit(0, 0, 0, 0.6, 0.8, 1, 0)
  FXMod(CLASSID_CMODSPARK) MODSPARKSize(0.06, 0.006) MODSPARKColor(1, 0.42, 0.32, 0.2, 0.5) MODSPARKShader("FxTrailShader")
end
