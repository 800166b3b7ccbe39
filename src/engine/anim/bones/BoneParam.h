#pragma once
// Numbers of bone parameter texts, read in the C locale whatever the
// process's locale says (SDL may set another).

// Reads up to count comma-separated decimal numbers from text; the values not
// reached keep theirs. The number read.
int ScanBoneFloats(const char* text, float* values, int count);
// The same for a list of count floats then one integer ("%f,%f,%f,%f,%i").
int ScanBoneFloatsInt(const char* text, float* values, int count, int* last);

// A copy of the text (empty for null) in the allocator the model files use.
char* DuplicateBoneText(const char* text);
// Frees the text when there is one and clears the pointer.
void FreeBoneText(char** text);
