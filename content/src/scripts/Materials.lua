-- Surface materials, numbered from 0 in the order they are defined here;
-- a shader names its material by that number.
DefineMaterial("default")

-- Ray tests against model meshes pass through water surfaces.
DefineMaterial("water")
Set("ray_hit", 0)

-- Stone: the second material of the box level's static model.
DefineMaterial("stone")
