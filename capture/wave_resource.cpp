#include "capture/wave_resource.h"

#include <mmsystem.h>

#include <vector>

#include "platform/forms/image.h"

bool PlayWaveResource(WORD id) {
  // A copy of its own: the sound plays from memory the program owns.
  std::vector<std::uint8_t> sound = LoadResourceBytes(MAKEINTRESOURCEA(id), "WAVE");
  if (sound.empty()) return false;
  return sndPlaySoundA(reinterpret_cast<const char*>(sound.data()), SND_MEMORY) != FALSE;
}
