#include "game/media/audio_player.h"

#include "engine/core/time.h"

#include <algorithm>

namespace tr {

namespace {
// Fades step in frames of scaled time, so they stand still while the game is paused. A little
// slack keeps float sums such as 60 x (1/60) from needing one frame more.
constexpr float kEpsilon = 1e-5f;
}  // namespace

void AudioPlayer::Init(AudioClipRef clip, bool loop) {
  audioSource = gameObject()->GetComponent<AudioSource>();
  if (!audioSource) {
    bool was = gameObject()->activeSelf();
    gameObject()->SetActive(false);  // so the source does not wake up playing
    audioSource = gameObject()->AddComponent<AudioSource>();
    audioSource->playOnAwake = false;
    gameObject()->SetActive(was);
  }
  audioSource->playOnAwake = false;
  audioSource->SetClip(clip);
  audioSource->SetLoop(loop);
  audioSource->Stop();
  audioName = clip ? clip->name() : "";
}

void AudioPlayer::CancelFade() {
  fadeRoutine.Stop();
  fadeRoutine.Reset();
  // A cancelled fade is no longer running; its flag must not stay up.
  isFadeIn = isFadeOut = false;
}

void AudioPlayer::Play(bool interrupt, bool loop, bool fade) {
  used_ = true;
  gameObject()->SetActive(true);
  if (!interrupt && audioSource->isPlaying()) return;
  CancelFade();
  audioSource->SetLoop(loop);
  audioSource->Play();
  if (!fade || _maxVolume <= 0) {
    audioSource->SetVolume(_maxVolume);
    return;
  }
  fadeRoutine = StartCoroutine(PlayRoutine());
}

Routine AudioPlayer::PlayRoutine() {
  isFadeIn = true;
  audioSource->SetVolume(0);
  float t = 0;
  while (true) {
    co_await NextFrame();
    t += _maxVolume * Time::deltaTime();
    if (t >= 1 - kEpsilon || _maxVolume <= 0) break;
    audioSource->SetVolume(_maxVolume * t);
  }
  audioSource->SetVolume(_maxVolume);
  isFadeIn = false;
  fadeRoutine.Reset();
}

void AudioPlayer::Stop(bool fade) {
  if (StopBegins()) return;
  if (!fade || _maxVolume <= 0) {
    Finish();
    return;
  }
  fadeRoutine = StartCoroutine(StopRoutine());
}

Routine AudioPlayer::StopRoutine() {
  isFadeOut = true;
  audioSource->SetVolume(_maxVolume);
  float t = 0;
  while (true) {
    co_await NextFrame();
    t += _maxVolume * Time::deltaTime();
    if (t >= 1 - kEpsilon || _maxVolume <= 0) break;
    audioSource->SetVolume(_maxVolume * (1 - t));
  }
  Finish();
}

void AudioPlayer::StopWithFadeTime(float fadeTime) {
  if (StopBegins()) return;
  if (!(fadeTime > 0)) {
    Finish();
    return;
  }
  fadeRoutine = StartCoroutine(StopWithFadeTimeRoutine(fadeTime));
}

Routine AudioPlayer::StopWithFadeTimeRoutine(float fadeTime) {
  isFadeOut = true;
  audioSource->SetVolume(_maxVolume);
  float timer = 0;
  while (true) {
    co_await NextFrame();
    timer += Time::deltaTime();
    if (timer >= fadeTime - kEpsilon) break;
    audioSource->SetVolume(_maxVolume * (1 - timer / fadeTime));
  }
  Finish();
}

bool AudioPlayer::StopBegins() {
  used_ = true;
  CancelFade();
  if (audioSource->isPlaying()) return false;
  gameObject()->SetActive(false);
  return true;
}

void AudioPlayer::Finish() {
  audioSource->SetVolume(0);
  audioSource->Stop();
  fadeRoutine.Reset();
  isFadeOut = false;
  // Last: deactivating ends this player's routines, the one running this included.
  gameObject()->SetActive(false);
}

void AudioPlayer::SetMaxVolume(float vol) {
  _maxVolume = std::clamp(vol, 0.0f, 1.0f);
  if (used_ && audioSource) audioSource->SetVolume(_maxVolume);
}

}  // namespace tr
