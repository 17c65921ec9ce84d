// Utility unit of the framework: number pictures, duration, date and
// percentage texts, calendar arithmetic, string, file, colour and system
// helpers, Base64, EAN check digits and the process-wide format settings.
// Standard library only: the services that need the windowing system
// (opening documents, monitors, the cursor, message processing, pictures)
// are reached through the small interfaces of lib/uPLXL_System.h,
// implemented with Qt in platform/ and installed by the application.
//
// The unit is split by concern into the headers below; this one includes
// them all and holds the shared instances, so a caller needs only this.
#pragma once

#include "lib/uPLXL_Codes.h"
#include "lib/uPLXL_Dates.h"
#include "lib/uPLXL_Files.h"
#include "lib/uPLXL_Numbers.h"
#include "lib/uPLXL_Strings.h"
#include "lib/uPLXL_System.h"

// Shared instances for the whole run, one for each helper class. The
// classes hold no state that outlives a call, so the instances are
// constant-initialised and usable from any initialiser.
inline TmyGraph mygraph;
inline TmyStr mystr;
inline TmySystem mysystem;
inline TmyLogic mylogic;
inline Tmytime mytime;
inline Tmyfile myfile;
inline TMyMath mymath;
inline TCode_Ean code_ean;
