#pragma once
// Which pass of the level is drawing, for the entities that stay out of the secondary ones.

// True outside the secondary passes: no render-pass flag is raised and no reflection is drawn.
bool BspDrawingMainPass();
