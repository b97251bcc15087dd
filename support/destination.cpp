#include "support/destination.h"

int DestinationToItem(TCaptureDestination code) {
  switch (code) {
    case cdPrinter:
      return 0;
    case cdFile:
      return 1;
    case cdClipboard:
      return 2;
    default:
      return 3;
  }
}

TCaptureDestination ItemToDestination(int item) {
  switch (item) {
    case 0:
      return cdPrinter;
    case 1:
      return cdFile;
    case 2:
      return cdClipboard;
    default:
      return cdAsk;
  }
}
