-- The built-in angler profiles. The first one is the default profile.
RegisterProfile("Angler", "adultMale", PROF_SEX_M)
