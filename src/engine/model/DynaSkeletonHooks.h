#pragma once
// What the model code asks of the physics skeletons, which live above it: the
// animation code fills the table in before main. A missing entry answers as a
// definition without a physics skeleton (nothing read, written or cloned).

class cDynaSkeleton;
class cModel;
class cModelFileLoad;
class cModelFileSave;

struct tDynaSkeletonHooks
{
    // The record after its type id; false refuses it (reported by the skeleton).
    bool (*Load)(cDynaSkeleton* skeleton, cModelFileLoad* file) = nullptr;
    // The record with its type id; false when it could not be written whole.
    bool (*Save)(cDynaSkeleton* skeleton, cModelFileSave* file) = nullptr;
    // The instance's copy of a definition's skeleton; null for none.
    cDynaSkeleton* (*Clone)(cDynaSkeleton* skeleton, cModel* instance) = nullptr;
    void (*Update)(cDynaSkeleton* skeleton, float elapsed) = nullptr;
    void (*Draw)(cDynaSkeleton* skeleton) = nullptr;
    void (*Destroy)(cDynaSkeleton* skeleton) = nullptr;
};

// The process-wide hooks; null clears them.
void SetDynaSkeletonHooks(const tDynaSkeletonHooks* hooks);
const tDynaSkeletonHooks& GetDynaSkeletonHooks();
