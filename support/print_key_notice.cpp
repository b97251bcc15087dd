#include "support/print_key_notice.h"

bool SnippingToolHasTheKey(const PrintKeyFindings& f) {
  if (f.snippingValuePresent) return f.snippingValue != 0;
  return f.majorVersion >= 10 && f.buildNumber >= kSnippingDefaultOnBuild;
}

PrintKeyCause PrintKeyCauseOf(const PrintKeyFindings& f) {
  // The switch takes the key ahead of every hot key, so a registration that
  // succeeded proves nothing while it is on.
  if (SnippingToolHasTheKey(f)) return PrintKeyCause::SnippingTool;
  if (f.registered) return PrintKeyCause::None;
  if (f.anotherCopy) return PrintKeyCause::AnotherCopy;
  return PrintKeyCause::OtherProgram;
}

const wchar_t* PrintKeyNoticeText(PrintKeyCause cause) {
  switch (cause) {
    case PrintKeyCause::SnippingTool:
      return L"Il tasto Stamp apre lo Strumento di cattura. Per darlo a Fotoscatto, disattiva la cattura "
             L"dello schermo con Stamp in Impostazioni > Accessibilit\u00E0 > Tastiera (clic qui). "
             L"Intanto un doppio clic sull'icona cattura lo schermo.";
    case PrintKeyCause::AnotherCopy:
      return L"Fotoscatto \u00E8 gi\u00E0 in esecuzione: il tasto Stamp cattura con quella copia. "
             L"Un doppio clic su questa icona cattura lo schermo.";
    case PrintKeyCause::OtherProgram:
      return L"Il tasto Stamp \u00E8 usato da un altro programma; Fotoscatto lo prende appena si libera. "
             L"Intanto un doppio clic sull'icona cattura lo schermo.";
    case PrintKeyCause::None:
      break;
  }
  return nullptr;
}
