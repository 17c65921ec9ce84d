#include "app/model/calc_version.h"

// OEE_PROGRAM_VERSION comes from the project version of the build (app/CMakeLists.txt).
const char* ProgramVersion() { return OEE_PROGRAM_VERSION; }
