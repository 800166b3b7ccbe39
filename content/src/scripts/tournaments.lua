-- The tournaments: the id, the name and the tag; the time limit in hours of game time
-- (at the game's speed of 5, an hour is 12 minutes of the player's, as the page shows) and
-- the start time as hour and minute; the lock state and the livewell page; what
-- the results rank by. A new career opens the first; a place of 3 or better
-- opens the next.

BeginTournament(1, "Sample Cup", "cup1")
SetDescription("One hour of lake time, 12 minutes of yours, on Sample Lake: the heaviest bag wins.")
SetTournamentShader("tour_cup1")
SetTournamentMap("sl")
SetTimeLimit(1)
SetStartTime(8, 0)
SetFlags(SHOW_MAP_FLAG, 0)
SetScoring("WEIGHT")

BeginTournament(2, "Dam Classic", "cup2")
SetDescription("Two hours of lake time, 24 minutes of yours, by the dam: the heaviest bag wins. Locked until you finish 3rd or better in the Sample Cup.")
SetTournamentShader("tour_cup2")
SetTournamentMap("sl")
SetTimeLimit(2)
SetStartTime(14, 0)
SetFlags(LOCK_MAP_FLAG, 1)
SetScoring("WEIGHT")

BeginTournament(3, "Riffle Cup", "cup3")
SetDescription("One hour of river time, 12 minutes of yours, on the Upper River: the heaviest bag wins.")
SetTournamentShader("tour_sr")
SetTournamentMap("sr1")
SetTimeLimit(1)
SetStartTime(7, 0)
SetFlags(SHOW_MAP_FLAG, 0)
SetScoring("WEIGHT")

BeginTournament(4, "Pool Classic", "cup4")
SetDescription("Two hours of river time, 24 minutes of yours, on the Lower River: the heaviest bag wins.")
SetTournamentShader("tour_sr")
SetTournamentMap("sr2")
SetTimeLimit(2)
SetStartTime(16, 0)
SetFlags(SHOW_MAP_FLAG, 0)
SetScoring("WEIGHT")
