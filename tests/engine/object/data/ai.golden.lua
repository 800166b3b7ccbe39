----------------------------------
-- File generated automatically
-- Build date (the time of the run)
----------------------------------


-- keys for 'cObjEntity'
id = create_class("base_entity", {1.00, 1.00, 1.00, -1.00, -1.00, -1.00}, {255, 255, 255}, "base object for everything",
	1, "")
	declare_vector_property(id, "position", "object's position", {0.00, 1.00, 2.00})
	declare_vector_property(id, "angle", "object's orientation", {0.00, 0.00, 0.00})
	declare_property(id, "mass", "object's mass [Kg]", 1.000000)
	declare_filename_property(id, "model_name", "file used to describe the model", "")

-- keys for 'cKeyTestBase'
id = create_class("test_key_base", {0.50, 0.50, 0.50, -0.50, -0.50, -0.50}, {255, 128, 0}, "a test base", "base_entity",
	2, "count,shape")
	declare_property(id, "count", "how many", 3)
	declare_choice_property(id, "shape", "collision shape", 2,
			1, "bound box",
			2, "none")
	declare_color_property(id, "tint", "light colour", {255, 10, 20, 30})

-- keys for 'cKeyTestDerived'
id = create_class("test_key_derived", {2.00, 3.00, 4.00, -2.00, -3.00, -4.00}, {0, 128, 255}, "a test derived", "test_key_base",
	4, "facing")
	declare_orientation_property(id, "facing", "where it looks", {0.00, 0.00, 1.00})
	declare_flags_property(id, "options", "what it does", 0,
			1, "float",
			2, "sink",
			4, "glow")
	declare_property(id, "label", "shown name", "fish")
	declare_filename_property(id, "sound", "played sound", "snd/a.wav")
