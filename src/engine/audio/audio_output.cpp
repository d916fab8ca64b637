#include "engine/audio/audio_output.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

#include <SDL2/SDL.h>

#include <cmath>

namespace tr {

namespace {
struct Output {
  // Never destroyed: a device callback may still run while statics are torn down at exit.
  Mixer* mixer = new Mixer(Mixer::kSampleRate);
  SDL_AudioDeviceID device = 0;
  bool sdlAudioInit = false;
  // Silent output: the clock time up to which voices have been moved on.
  bool haveClock = false;
  double clockAt = 0, lastNow = 0;
  int64_t framesAt = 0;
};
Output& O() {
  static Output o;
  return o;
}

void Callback(void* user, Uint8* stream, int bytes) {
  static_cast<Mixer*>(user)->Render(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}
}  // namespace

bool AudioOutput::Open(bool headless) {
  Output& o = O();
  Close();
  if (headless) {
    log::Info("audio: headless, sound is silent");
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Warn("audio: no audio system ({}); sound is silent", SDL_GetError());
    return false;
  }
  o.sdlAudioInit = true;
  SDL_AudioSpec want{}, have{};
  want.freq = Mixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = Callback;
  want.userdata = o.mixer;
  // No changes allowed: SDL converts to what the device wants.
  o.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (o.device == 0) {
    // The audio system stays up until Close: quitting it waits out its device watcher (up to a
    // tenth of a second), a stall in the middle of the frames.
    log::Warn("audio: no audio device ({}); sound is silent", SDL_GetError());
    return false;
  }
  SDL_PauseAudioDevice(o.device, 0);
  log::Info("audio: playing on '{}'", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
  return true;
}

void AudioOutput::Close() {
  Output& o = O();
  if (o.device) SDL_CloseAudioDevice(o.device);
  o.device = 0;
  if (o.sdlAudioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  o.sdlAudioInit = false;
  o.haveClock = false;
}

bool AudioOutput::silent() { return O().device == 0; }

Mixer& AudioOutput::mixer() {
  Output& o = O();
  if (o.device == 0) {
    double now = Time::unscaledTime();
    // A clock that went back is another clock (a new test, a new session): start from it.
    if (!o.haveClock || now < o.lastNow) {
      o.haveClock = true;
      o.clockAt = now;
      o.framesAt = 0;
    }
    o.lastNow = now;
    int64_t target = int64_t(std::llround((now - o.clockAt) * Mixer::kSampleRate));
    if (target > o.framesAt) {
      o.mixer->Advance(target - o.framesAt);
      o.framesAt = target;
    }
  }
  return *o.mixer;
}

}  // namespace tr
