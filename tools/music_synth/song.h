#pragma once
// A piece of music as the tool describes it: tempo, key, a chord per bar, sections that bring parts in and
// out, and the instruments. Render turns it into a mix; the same song always gives the same samples.
#include <cstdint>
#include <string>
#include <vector>

#include "synth.h"

namespace synth {

enum class ChordKind { Major, Minor, Major7, Minor7, Dom7, Sus2 };

struct Chord {
    int root;  // semitones above the song's tonic
    ChordKind kind;
};

// The parts a section plays.
enum Part : unsigned { kKick = 1, kSnare = 2, kHats = 4, kBass = 8, kChords = 16, kLead = 32, kArp = 64 };
inline constexpr unsigned kDrums = kKick | kSnare | kHats;
inline constexpr unsigned kAll = kDrums | kBass | kChords | kLead | kArp;

struct Section {
    int bars;
    unsigned parts;
    float energy = 0.8f;  // 0..1: louder drums, busier lead
    bool fill = false;    // a snare fill in the last bar
    int theme = 0;        // sections of one theme share their melodies, so a chorus comes back recognisably
};

enum class Groove { FourOnFloor, Breakbeat, HalfTime, Gentle };
enum class BassLine { Octaves, Syncopated, Roots };
enum class ChordStyle { Pad, Stabs };

struct Song {
    std::string name;                // the file's stem
    double bpm = 120;                // quarter notes per minute; a bar is four of them
    int tonic = 57;                  // MIDI note of the key's tonic in the chords' octave
    std::vector<int> scale;          // semitones above the tonic, ascending, within an octave
    std::vector<Chord> progression;  // one chord per bar, repeated
    std::vector<Section> sections;
    Groove groove = Groove::FourOnFloor;
    BassLine bassLine = BassLine::Octaves;
    ChordStyle chordStyle = ChordStyle::Pad;
    Voice bass, chords, lead, arp;
    uint32_t seed = 1;     // for the lead's melodies and the drums' noise
    float fadeOut = 2.5f;  // seconds

    int Bars() const;
    double BarSeconds() const { return 240.0 / bpm; }
    double Seconds() const { return Bars() * BarSeconds(); }
};

Mix Render(const Song& song);

// The four pieces of the game: three race clips and the menu tune.
std::vector<Song> GameSongs();

}  // namespace synth
