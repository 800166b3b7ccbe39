-- The tournaments: the id, the name and the tag; the time limit in hours and
-- the start time as hour and minute; what the results rank by.

BeginTournament(1, "Sample Cup", "cup1")
SetDescription("One hour on Sample Lake: the heaviest bag wins.")
SetTournamentShader("tour_cup1")
SetTournamentMap("sl")
SetTimeLimit(1)
SetStartTime(8, 0)
SetFlags(SHOW_MAP_FLAG, 0)
SetScoring("weight")
