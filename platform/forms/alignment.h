#pragma once
// Aligned controls take their bounds from what is left of a rectangle (their
// parent's client area): the top and bottom ones first, then left and right,
// then the client one. Controls aligned alNone keep theirs.

#include <windows.h>

#include <vector>

#include "platform/forms/controls.h"

void AlignControls(RECT room, const std::vector<TControl*>& controls);
