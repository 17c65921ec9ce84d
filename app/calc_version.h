// The program's version: the build's project version, the one text that the
// about box and "oeecalc --version" show.
#pragma once

const char* ProgramVersion();
