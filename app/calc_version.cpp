/*
 * Gives the version text that the build supplies as OEE_VERSION.
 */
#include "app/calc_version.h"

const char* ProgramVersion() { return OEE_VERSION; }
