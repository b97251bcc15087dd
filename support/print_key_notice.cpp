#include "support/print_key_notice.h"

#include "support/literals.h"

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

namespace {

// Windows 10 from the build that brought the switch, where it opens "Cattura e annota".
bool SwitchOpensScreenSketch(const PrintKeyFindings& f) {
  return f.majorVersion == 10 && f.buildNumber >= kSnippingSwitchFirstBuild && f.buildNumber < kWindows11FirstBuild;
}

}  // namespace

const wchar_t* SnippingToolName(const PrintKeyFindings& f) {
  return SwitchOpensScreenSketch(f) ? L"Cattura e annota" : L"Strumento di cattura";
}

// Whole texts, not pieces joined at run time: the balloon is the program's only
// wide text, and wide strings joined at run time would bring the whole wide string
// class into the executable.
const wchar_t* PrintKeyNoticeText(PrintKeyCause cause, const PrintKeyFindings& findings) {
  switch (cause) {
    case PrintKeyCause::SnippingTool:
      if (SwitchOpensScreenSketch(findings))
        return L"Il tasto Stamp apre Cattura e annota.\n"
               L"Per darlo a Fotoscatto, disattiva la cattura\n"
               L"dello schermo con Stamp in\n"
               L"Impostazioni > Accessibilit\u00E0 > Tastiera\n"
               L"(clic qui). Intanto un doppio clic sull'icona\n"
               L"cattura lo schermo.";
      return L"Il tasto Stamp apre lo Strumento di cattura.\n"
             L"Per darlo a Fotoscatto, disattiva la cattura\n"
             L"dello schermo con Stamp in\n"
             L"Impostazioni > Accessibilit\u00E0 > Tastiera\n"
             L"(clic qui). Intanto un doppio clic sull'icona\n"
             L"cattura lo schermo.";
    case PrintKeyCause::AnotherCopy:
      return L"Fotoscatto \u00E8 gi\u00E0 in esecuzione: il tasto Stamp\n"
             L"cattura con quella copia. Un doppio clic su\n"
             L"questa icona cattura lo schermo.";
    case PrintKeyCause::OtherProgram:
      return L"Il tasto Stamp \u00E8 usato da un altro programma;\n"
             L"Fotoscatto lo prende appena si libera.\n"
             L"Intanto un doppio clic sull'icona cattura\n"
             L"lo schermo.";
    case PrintKeyCause::None:
      break;
  }
  return nullptr;
}

bool PrintKeyReachesProgram(PrintKeyCause toldAtStart, bool held) {
  return held && toldAtStart != PrintKeyCause::SnippingTool;
}

std::string TrayTipText(bool keyReachesProgram) {
  return UnscrambleText(keyReachesProgram ? kTooltipLiteral : kKeyBusyTooltipLiteral);
}
