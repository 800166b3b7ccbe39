#pragma once
// The menu commands that move the cursors of the fishing guide and of the record
// screens: the guide's tips and their spoken dialogs, the selected capture of the
// current species, the selected saved high score and the largest-catch lists.
//
// - Nothing is reported: a missing list, an empty one or a name that matches
//   nothing leaves the state as it was.
// - A cursor is held within its records, and is 0 when there are none.

void SelectFishGuideTips(const char* name);
void LoadGuideDialogs(int type);
void SelectHighScoreFishCapture(int step);
void SelectCurrentHSIdx(int step);
void SelectLargeCaptureOption(int step);
void SelectLargeCaptureIdx(int list, int step);
