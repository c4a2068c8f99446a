#pragma once
// The entry points of the sound module (velmora_sound.so), which the tool
// loads with dlopen at the first alarm. C linkage: the loader looks them up
// by these names. File names are UTF-8.

#define VELMORA_SOUND_PLAYED 0      // started, or nothing to play it on
#define VELMORA_SOUND_UNPLAYABLE 1  // not a wave file the player can decode

extern "C" {
// 1 when `file` is a wave file the player can decode, 0 otherwise.
int velmora_sound_playable(const char* file);
// Stops the sound playing, then starts `file`; returns at once. Call it on
// the user-interface thread while the application object exists.
int velmora_sound_play(const char* file);
}
