#pragma once
// The picture and sound files of the run folder (made by tools/make_art.py),
// relative to the working directory.

namespace platform::art {
// Loaded at run time by the window's handlers.
inline constexpr const char* kSoundOffGlyph = "image/28music_off.bmp";  // 28x28
inline constexpr const char* kSoundOnGlyph = "image/28music_on.bmp";    // 28x28
inline constexpr const char* kScale = "image/2scale.png";               // 47x350, transparent
inline constexpr const char* kAlarmSound = "Alarm1.wav";
// The window's design pictures.
inline constexpr const char* kLogo = "image/logo.png";                   // 94x72, shown stretched
inline constexpr const char* kHeaderButton = "image/header_button.bmp";  // 32x32
inline constexpr const char* kSoundDesign = "image/sound_design.bmp";    // 55x55
inline constexpr const char* kStepPlus = "image/step_plus.bmp";          // 32x32
inline constexpr const char* kStepMinus = "image/step_minus.bmp";        // 32x32
}  // namespace platform::art
