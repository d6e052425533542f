// The terminal engine's settings taken from a profile record: the one place
// that fills TerminalSettings.
//
// Ship colours go by team: shipColor[0..3] are romulan, klingon, federation
// and orion.
//
// Threading: a pure function.
#pragma once

#include "settings/terminal_settings.h"
#include "profiles/profile_settings.h"

TerminalSettings ToTerminalSettings(const ProfileSettings& profile);
