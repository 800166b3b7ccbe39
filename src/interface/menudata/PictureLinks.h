#pragma once
// The photos of the high-score and record screens: the background picture of the
// region where the fish was caught, the angler who caught it, and the fish in the
// angler's left hand, both in the same photo pose chosen by the fish's size.
//
// - The high scores show an entry of the saved careers' lists, the records a
//   capture of the current career, each of the current menu species at its cursor.
// - Every name is a new heap string, or null when its data is missing (no list,
//   no such species, a cursor, region, species or character outside its table);
//   an element with a null name never loads.

#include "interface/menudata/MenuLinks.h"

struct tCaptureRecord;

// Appends the region picture, the angler and the fish of the saved high score.
void GetHSPicture(cList<tPictureElement>* elements);
// Appends the angler, the region picture and the fish of the career's record.
void GetRecordsPicture(cList<tPictureElement>* elements);

// "XY_pic", or "XY1_pic" and "XY2_pic" for the two sub-regions of a region that has two.
char* RegionPictureName(const tCaptureRecord& capture);
char* GetHSImageShader();
char* GetRecordsAreaImageShaderName();
char* GetHSHumanModelName();
char* GetHSHumanModelMtp();
char* GetRecordsHumanModelName();
char* GetRecordsHumanModelMtp();
// Mode 0 the high scores, 1 the records.
char* GetFishModelName(int mode);
char* GetFishModelMtp(int mode);
char* GetFishAnimName(int mode);
// The shown capture's size value; -1 without one.
float GetHSFishModelScale();
float GetRecordsFishModelScale();
// The photo pose (from 1) of a fish of that size; -1 for a species without poses.
int GetFishAnim(const char* species, float value);

// Frees the strings and gives the resources of every element back, leaving the list empty.
void ClearPictureElements(cList<tPictureElement>* elements);
