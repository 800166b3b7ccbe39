#pragma once
// The model area's saver of the field serialiser: models by file name, each
// followed by its own state. It is set from a static initialiser of this area,
// before any save or load.

class cModel;
class cStream;

// Sets the SAVE_MODEL saver; a test that replaced it may set it again.
void RegisterModelSaver();

// A null model is the word 0; otherwise 1, the file name as a saved text and,
// for a model with a name, its own state.
int SaveModel(cStream* stream, cModel** models, int index);
// The model of the saved name from the model manager with its state loaded, its
// saved owner set; null for a null or unnamed model and for a failed load.
cModel* LoadModel(cStream* stream, void* owner);
