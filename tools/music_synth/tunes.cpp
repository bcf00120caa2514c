// The game's music: three race pieces of different length, tempo, key and feel, and the menu tune.
// A race lasts as long as its piece, so the lengths are whole bars that land on round seconds.
#include "song.h"

namespace synth {
namespace {

// Semitone offsets above a song's tonic, kept ascending and below 12 because the octave is
// implied. These vectors are filled during static initialisation, so GameSongs must not be called
// from another file's static initialiser, where they could still be empty.
const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};
// Differs from kMinor only in the sixth step, 9 instead of 8.
const std::vector<int> kDorian = {0, 2, 3, 5, 7, 9, 10};
const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};

// 140 BPM in A minor, 42 bars = 72 s: driving octave bass, wide saw pads, a square lead.
Song Overdrive() {
    Song s;
    s.name = "race_overdrive";
    // A bar is 240 / 140 = 1.714 s, so 42 bars make 72 s. One bar more or less takes the length
    // off the round second.
    s.bpm = 140;
    s.tonic = 57;
    s.scale = kMinor;
    // Roots count from the tonic, so with A at 57 these are A minor, F, C and G major, one per
    // bar. The four-bar cycle fits the 4- and 8-bar sections; the closing 2-bar section stops
    // halfway, on F.
    s.progression = {
        {0, ChordKind::Minor}, {8, ChordKind::Major}, {3, ChordKind::Major}, {10, ChordKind::Major}};
    // Each row is bars, parts, energy, fill, theme. Theme 1 enters at bar 16 and returns at bar 36
    // with the same melody; renumbering either one would break that recall. The rows must add up
    // to 42 bars.
    s.sections = {{4, kChords | kHats, 0.5f},
                  {4, kDrums | kBass | kChords, 0.7f, true},
                  {8, kDrums | kBass | kChords | kLead, 0.8f, false, 0},
                  {8, kAll, 1.0f, true, 1},
                  {4, kChords | kArp | kHats, 0.5f},
                  {8, kDrums | kBass | kLead | kArp, 0.85f, true, 0},
                  {4, kAll, 1.0f, false, 1},
                  {2, kChords | kKick, 0.6f}};
    s.groove = Groove::FourOnFloor;
    s.bassLine = BassLine::Octaves;
    // Designated initialisers must follow the order of Voice's fields, and a field left out keeps
    // its default. The filter corner falls back to 500 Hz over the 0.12 s decay, so each note
    // begins brighter than it ends.
    s.bass = {.wave = Wave::Saw,
              .attack = 0.003f,
              .decay = 0.12f,
              .sustain = 0.5f,
              .release = 0.04f,
              .cutoff = 500,
              .cutoffBoost = 3,
              .gain = 0.42f};
    // Twelve cents is a factor of about 1.007: a 220 Hz note gets a partner near 221.5 Hz, and the
    // pair beats about 1.5 times a second. The 0.4 s release carries a chord over into the next
    // bar.
    s.chords = {.wave = Wave::Saw,
                .detuneCents = 12,
                .attack = 0.25f,
                .decay = 0.5f,
                .sustain = 0.8f,
                .release = 0.4f,
                .cutoff = 1600,
                .gain = 0.09f};
    s.lead = {.wave = Wave::Square,
              .pulseWidth = 0.3f,
              .attack = 0.01f,
              .decay = 0.2f,
              .sustain = 0.6f,
              .release = 0.12f,
              .cutoff = 3500,
              .vibratoDepth = 0.25f,
              .vibratoRate = 5.5f,
              .gain = 0.16f};
    // With zero sustain a note has died away after about 0.09 s however long it is held, just
    // inside a sixteenth note at this tempo (0.107 s).
    s.arp = {.wave = Wave::Saw,
             .attack = 0.002f,
             .decay = 0.09f,
             .sustain = 0.0f,
             .release = 0.03f,
             .cutoff = 2500,
             .cutoffBoost = 1.5f,
             .gain = 0.08f};
    s.seed = 11;
    return s;
}

// 120 BPM in D dorian, 48 bars = 96 s: a broken beat, a syncopated bass, organ stabs, a bell lead.
Song Boulevard() {
    Song s;
    s.name = "race_boulevard";
    s.bpm = 120;
    s.tonic = 50;
    s.scale = kDorian;
    // D minor 7, G7, F major 7 and A minor 7. The third of G7 lies 5 + 4 = 9 semitones above D,
    // the step that kDorian has and kMinor lacks.
    s.progression = {
        {0, ChordKind::Minor7}, {5, ChordKind::Dom7}, {3, ChordKind::Major7}, {7, ChordKind::Minor7}};
    // The lead's theme 0 is heard from bar 12 and again from bar 32, the second time with the
    // arpeggio and at full energy.
    s.sections = {{4, kDrums | kBass, 0.6f, true},
                  {8, kDrums | kBass | kChords, 0.75f, true},
                  {8, kDrums | kBass | kChords | kLead, 0.85f, true, 0},
                  {8, kDrums | kBass | kChords | kArp, 0.8f, true},
                  {4, kChords | kHats | kBass, 0.5f},
                  {8, kAll, 1.0f, true, 0},
                  {4, kAll, 1.0f, false, 1},
                  {4, kDrums | kBass | kChords, 0.7f}};
    s.groove = Groove::Breakbeat;
    s.bassLine = BassLine::Syncopated;
    s.chordStyle = ChordStyle::Stabs;
    s.bass = {.wave = Wave::Square,
              .pulseWidth = 0.5f,
              .attack = 0.002f,
              .decay = 0.1f,
              .sustain = 0.6f,
              .release = 0.03f,
              .cutoff = 700,
              .cutoffBoost = 1.5f,
              .gain = 0.38f};
    s.chords = {.wave = Wave::Square,
                .pulseWidth = 0.4f,
                .detuneCents = 6,
                .attack = 0.004f,
                .decay = 0.15f,
                .sustain = 0.3f,
                .release = 0.06f,
                .cutoff = 2200,
                .gain = 0.07f};
    // A modulator at 3.5 times the note's frequency puts partials off the harmonic series, for
    // example 4.5 times the note, which gives the bell colour. No cutoff is set, so the filter
    // stays open.
    s.lead = {.wave = Wave::Fm,
              .attack = 0.004f,
              .decay = 0.35f,
              .sustain = 0.4f,
              .release = 0.2f,
              .vibratoDepth = 0.15f,
              .vibratoRate = 6,
              .fmRatio = 3.5f,
              .fmIndex = 4,
              .gain = 0.2f};
    s.arp = {.wave = Wave::Triangle,
             .attack = 0.002f,
             .decay = 0.12f,
             .sustain = 0.0f,
             .release = 0.05f,
             .gain = 0.12f};
    s.seed = 23;
    return s;
}

// 105 BPM half-time in E minor, 56 bars = 128 s: a heavy slow beat, a growling bass, dark pads, a saw lead.
Song Midnight() {
    Song s;
    s.name = "race_midnight";
    s.bpm = 105;
    s.tonic = 52;
    s.scale = kMinor;
    // E minor, C major, D major and B minor, counted from E at 52.
    s.progression = {
        {0, ChordKind::Minor}, {8, ChordKind::Major}, {10, ChordKind::Major}, {7, ChordKind::Minor}};
    s.sections = {{8, kChords | kHats, 0.4f},
                  {8, kDrums | kBass | kChords, 0.75f, true},
                  {8, kDrums | kBass | kChords | kLead, 0.85f, true, 0},
                  {4, kChords | kArp, 0.5f},
                  {8, kDrums | kBass | kChords | kArp, 0.8f, true},
                  {8, kAll, 1.0f, true, 1},
                  {8, kAll, 1.0f, true, 0},
                  {4, kChords | kHats, 0.4f}};
    s.groove = Groove::HalfTime;
    s.bassLine = BassLine::Roots;
    s.bass = {.wave = Wave::Saw,
              .detuneCents = 8,
              .attack = 0.01f,
              .decay = 0.4f,
              .sustain = 0.6f,
              .release = 0.1f,
              .cutoff = 300,
              .cutoffBoost = 4,
              .gain = 0.45f};
    // The attack and decay take 1.6 s of a 2.29 s bar, so the pad swells slowly and its 0.8 s
    // release blends into the next chord.
    s.chords = {.wave = Wave::Saw,
                .detuneCents = 15,
                .attack = 0.6f,
                .decay = 1.0f,
                .sustain = 0.7f,
                .release = 0.8f,
                .cutoff = 900,
                .gain = 0.1f};
    s.lead = {.wave = Wave::Saw,
              .detuneCents = 5,
              .attack = 0.03f,
              .decay = 0.3f,
              .sustain = 0.7f,
              .release = 0.25f,
              .cutoff = 2000,
              .vibratoDepth = 0.3f,
              .vibratoRate = 4.5f,
              .vibratoDelay = 0.3f,
              .gain = 0.13f};
    s.arp = {.wave = Wave::Square,
             .pulseWidth = 0.25f,
             .attack = 0.002f,
             .decay = 0.1f,
             .sustain = 0.0f,
             .release = 0.05f,
             .cutoff = 1800,
             .gain = 0.07f};
    s.seed = 37;
    return s;
}

// 90 BPM in F major, 12 bars = 32 s: electric piano chords, a round bass, a soft triangle tune.
Song Menu() {
    Song s;
    s.name = "menu_theme";
    // A bar lasts 240 / 90 = 2.667 s, so the 88 bars listed in the sections run for about 235 s.
    s.bpm = 90;
    s.tonic = 53;
    s.scale = kMajor;
    s.progression = {
        {0, ChordKind::Major7}, {9, ChordKind::Minor7}, {5, ChordKind::Major7}, {7, ChordKind::Dom7}};
    // Played once, it lasts a long stay in the menus (about four minutes): four themes in turn, parts
    // coming and going, so that it never sounds like one loop over again.
    s.sections = {{4, kChords, 0.35f},
                  {8, kChords | kBass | kHats | kLead, 0.5f, false, 0},
                  {8, kChords | kBass | kDrums | kLead | kArp, 0.6f, true, 0},
                  {8, kChords | kBass | kDrums | kLead, 0.65f, false, 1},
                  {4, kChords | kArp, 0.4f},
                  {8, kChords | kBass | kHats | kArp | kLead, 0.55f, false, 2},
                  {8, kAll, 0.7f, true, 0},
                  {8, kAll, 0.7f, false, 1},
                  {4, kChords | kBass, 0.4f},
                  {8, kChords | kBass | kDrums | kLead, 0.6f, false, 2},
                  {8, kChords | kBass | kHats | kLead, 0.5f, false, 3},
                  {8, kAll, 0.75f, true, 0},
                  {4, kChords | kBass, 0.35f}};
    s.groove = Groove::Gentle;
    s.bassLine = BassLine::Roots;
    // A sine has no overtones to filter and ignores detuneCents, so neither cutoff nor detune is
    // set.
    s.bass = {
        .wave = Wave::Sine, .attack = 0.01f, .decay = 0.3f, .sustain = 0.7f, .release = 0.1f, .gain = 0.5f};
    // A ratio of 1 keeps the partials on the harmonic series, and the modulation fades with the
    // note, leaving a plainer tone as it rings.
    s.chords = {.wave = Wave::Fm,
                .attack = 0.005f,
                .decay = 1.2f,
                .sustain = 0.35f,
                .release = 0.6f,
                .fmRatio = 1,
                .fmIndex = 1.5f,
                .gain = 0.12f};
    s.lead = {.wave = Wave::Triangle,
              .attack = 0.02f,
              .decay = 0.3f,
              .sustain = 0.6f,
              .release = 0.3f,
              .vibratoDepth = 0.12f,
              .vibratoRate = 5,
              .gain = 0.22f};
    s.arp = {
        .wave = Wave::Sine, .attack = 0.003f, .decay = 0.2f, .sustain = 0.0f, .release = 0.1f, .gain = 0.1f};
    s.seed = 5;
    s.fadeOut = 2.0f;
    return s;
}

}  // namespace

// Names must stay unique: they become the file stems, and main drops a requested name once it
// matches, so a second song with that name would be skipped, or would overwrite the first when
// everything is written.
std::vector<Song> GameSongs() {
    return {Overdrive(), Boulevard(), Midnight(), Menu()};
}

}  // namespace synth
