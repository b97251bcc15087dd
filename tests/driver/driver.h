#pragma once
// Drives the real Fotoscatto.exe from another process, as a user and as Windows
// would: keys through SendInput, tray callbacks, the close message, the dialogs'
// buttons; and reads back the clipboard, files, the registry and the screen.

#include "tests/driver/clipboard.h"
#include "tests/driver/desktop.h"
#include "tests/driver/dialogs.h"
#include "tests/driver/files.h"
#include "tests/driver/image.h"
#include "tests/driver/input.h"
#include "tests/driver/other_programs.h"
#include "tests/driver/process.h"
#include "tests/driver/registry.h"
#include "tests/driver/screen.h"
#include "tests/driver/unix_bridge.h"
