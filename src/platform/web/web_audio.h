#pragma once
// Sound through the browser's Web Audio: each clip's file is decoded by the browser, each voice is a buffer
// source through a gain. A clip's length comes from its file's headers when it loads (clip_probe.h), before
// the browser has decoded it, so a race is timed by its music from the start.
//
// The page ships its music as Ogg Vorbis: a clip asked for as a .wav that is not packed is read from the .ogg
// of the same name. The browser keeps sound off until the player's first tap or key (its rule); the page's
// script resumes it then, and voices started before that sound from where they are by then.
namespace platform::web {

void InstallWebAudio();

}  // namespace platform::web
