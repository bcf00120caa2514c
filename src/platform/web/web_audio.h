#pragma once
// Sound through the browser's Web Audio: each clip's file is decoded by the browser, each voice is a buffer
// source through a gain. A clip's length comes from its file's headers when it loads (clip_probe.h), before
// the browser has decoded it, so a race is timed by its music from the start; a clip whose file is still
// on its way (late_data.h) is timed by the headers the page's index gives, and decoded once it has come.
//
// The page ships its music as Ogg Vorbis: a clip asked for as a .wav that is not packed is read from the .ogg
// of the same name. The browser keeps sound off until the player's first tap or key (its rule); the page's
// script resumes it then, and voices started before that sound from where they are by then.
#include <functional>
#include <string>

namespace platform::web {

void InstallWebAudio();

// How long the phone vibrates (ms, 0 for not at all) as a clip of that name (its file's stem) starts: the
// game's hits and pick-ups are felt as they are heard. The entry point says which and whether the player
// wants it; a browser without vibration ignores it.
void SetRumble(std::function<int(const std::string& clip)> rumbleMs);

}  // namespace platform::web
