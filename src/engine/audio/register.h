// Registers the audio module's component types with the template loader.
#pragma once
namespace tr {
void RegisterAudioComponents();
}
