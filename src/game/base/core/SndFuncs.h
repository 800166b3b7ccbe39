#pragma once
// The game module's sound calls: prototypes and sources by handle through the
// one sound manager, -1 meaning none. A handle of -1, a null or empty name, or
// no sound manager turns a call into nothing (or into the result -1 or 0); the
// release functions take the address of the caller's handle and set it to -1.

struct tVect3;

// The prototype of the sound's name, or -1.
int LoadSound(const char* name);
// Drops the caller's reference of the prototype.
void ClearSoundProto(int* proto);
// Stops the source at once and deletes it.
void ClearSoundSource(int* source);
// Plays the source at the position, or at the current camera's without one.
void PlaySoundA(int source, const tVect3* position);
// A new disposable source of the prototype, played at the camera with its first parameter
// set when one is given; -1, and nothing played, when the position lies more than 35 units
// from the camera (the manager deletes the source at its next update). The caller does not
// release the source.
int PlayDisposableSound(int proto, const tVect3* position, const float* param);
// 1 while the source's sound says it plays, or while the manager does.
int SoundIsPlaying(int source);
// Opens the sound definition file through the file manager and hands it to the sound
// manager; nothing without either or without the file.
void LoadSoundScript(const char* name);
