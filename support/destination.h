#pragma once

#include <cstdint>

// Where captures go: the code stored in the registry and picked in the dialogs.
// Codes 4 to 255 are never written by the program and deliver nothing.
using TCaptureDestination = std::uint8_t;
constexpr TCaptureDestination cdAsk = 0;
constexpr TCaptureDestination cdPrinter = 1;
constexpr TCaptureDestination cdClipboard = 2;
constexpr TCaptureDestination cdFile = 3;

// The options dialog lists the destinations in another order than their codes:
// printer, file, clipboard, ask. Codes it cannot show appear as "ask".
int DestinationToItem(TCaptureDestination code);
TCaptureDestination ItemToDestination(int item);  // any other item: ask
