#pragma once

#include <windows.h>

// Plays a WAVE resource of the program to its end; true when the system played it.
bool PlayWaveResource(WORD id);
