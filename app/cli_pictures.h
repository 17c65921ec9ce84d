// The commands of the command line that paint: "render" (a picture into PNG
// or SVG), "screenshot" (the whole window after start-up into PNG) and
// "report --pdf" (the one-page report), and the period report of "batch". They
// need the application object, which the program entry makes for them.
#pragma once

#include "app/command/cli_command.h"

CliPainters PictureCommands();
