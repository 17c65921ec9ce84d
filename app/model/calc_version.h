// The program's version, as the build's project version gives it ("2.6").
#pragma once

const char* ProgramVersion();
