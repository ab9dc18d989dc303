#pragma once
// Beeps and jingles on the PC speaker, at a program-wide sound level.
namespace mostrel {

// 0 silent, 1 beeps only, 2 beeps and tunes (the start value).
int SoundLevel();
void SoundOff();
void SoundBeeps();
void SoundAll();

// The frequency in Hz for 50 ms; nothing when no machine is bound.
void Tone(unsigned frequency);
// Sounded whenever the toolkit refuses a key or a command.
void ErrorBeep();
void SuccessJingle();
void FailureJingle();

} // namespace mostrel
