#pragma once
// The sample models of the base part, written by the model builder under
// Tolvar/Models as model files of skeleton, data pool and parts records.
// Verify reads each back through the file manager, loads its records and
// checks that saving them again gives the same bytes.

#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

class cContentTree;

void WriteSampleModels(cContentTree& tree);
std::vector<tReader> SampleModelReaders();

} // namespace mkcontent
