// How a song is played: drums from a 16-step pattern per groove, a bass line on the chord roots, chords as
// pads or stabs, an arpeggio, and a lead whose two-bar motifs are made once per theme and then laid over
// whatever chords come.
#include <algorithm>

#include "engine/core/random.h"
#include "song.h"

namespace synth {
namespace {

constexpr int kSteps = 16;  // sixteenth notes in a bar

// Semitones above the chord's own root, not above the song's tonic; callers add or subtract
// chord.root themselves.
std::vector<int> Intervals(ChordKind kind) {
    switch (kind) {
        case ChordKind::Major:
            return {0, 4, 7};
        case ChordKind::Minor:
            return {0, 3, 7};
        case ChordKind::Major7:
            return {0, 4, 7, 11};
        case ChordKind::Minor7:
            return {0, 3, 7, 10};
        case ChordKind::Dom7:
            return {0, 4, 7, 10};
        case ChordKind::Sus2:
            return {0, 2, 7};
    }
    // Reached only by a value outside the enumerators, which then sounds as a major triad.
    return {0, 4, 7};
}

// The chord's notes, each moved by octaves to lie within half an octave of `centre`, low to high.
std::vector<int> Voicing(const Chord& chord, int tonic, int centre) {
    // The window from centre - 6 up to, but without, centre + 6 is exactly one octave wide, so
    // each note has one place in it and the two loops cannot undo each other. With tonic 57, a
    // major chord on root 7 and centre 64, the notes 64, 68, 71 become 64, 68, 59 and sort to 59,
    // 64, 68.
    std::vector<int> notes;
    for (int iv : Intervals(chord.kind)) {
        int n = tonic + chord.root + iv;
        while (n < centre - 6)
            n += 12;
        while (n >= centre + 6)
            n -= 12;
        notes.push_back(n);
    }
    // Folding can put a higher chord note below the root, and Arp relies on the first note being
    // the lowest.
    std::sort(notes.begin(), notes.end());
    return notes;
}

// Levels of one sixteenth; 0 means that the drum is silent on this step, and open lets the hat
// ring longer.
struct DrumStep {
    float kick = 0, snare = 0, hat = 0;
    bool open = false;
};

std::vector<DrumStep> Pattern(Groove groove, float energy) {
    std::vector<DrumStep> p(kSteps);
    switch (groove) {
        case Groove::FourOnFloor:
            for (int s = 0; s < kSteps; s += 4)
                p[s].kick = 1;
            p[4].snare = p[12].snare = 0.9f;
            // The whole step is replaced here, so the kick and snare already set are copied back
            // in. The hats land on 2, 6, 10 and 14, halfway between the kicks, with the last one
            // open.
            for (int s = 2; s < kSteps; s += 4)
                p[s] = {p[s].kick, p[s].snare, 0.55f, s == 14};
            // Energetic sections also get quiet hats on the odd steps, which fills the bar with
            // sixteenths.
            if (energy > 0.85f)
                for (int s = 1; s < kSteps; s += 2)
                    p[s].hat = 0.2f;
            break;
        case Groove::Breakbeat:
            p[0].kick = 1;
            p[6].kick = 0.8f;
            p[10].kick = 0.9f;
            p[4].snare = p[12].snare = 0.9f;
            p[7].snare = 0.22f;
            p[15].snare = 0.3f;
            for (int s = 0; s < kSteps; ++s)
                p[s].hat = s % 2 ? 0.2f : 0.42f;
            p[14].open = true;
            break;
        case Groove::HalfTime:
            p[0].kick = 1;
            p[10].kick = 0.8f;
            p[8].snare = 1;
            p[15].snare = 0.2f;
            for (int s = 0; s < kSteps; s += 2)
                p[s].hat = s % 4 ? 0.25f : 0.4f;
            p[6].open = true;
            break;
        case Groove::Gentle:
            p[0].kick = 0.6f;
            p[8].kick = 0.35f;
            p[12].snare = 0.3f;
            for (int s = 0; s < kSteps; s += 2)
                p[s].hat = 0.22f;
            break;
    }
    return p;
}

// Step and length are in sixteenths of the bar.
struct BassNote {
    int step, length, offset;  // offset in semitones above the root
};

std::vector<BassNote> BassPattern(BassLine line) {
    switch (line) {
        case BassLine::Octaves: {
            std::vector<BassNote> out;
            // Eighth notes that alternate between the root and its octave: i = 3 gives step 6,
            // offset 12.
            for (int i = 0; i < 8; ++i)
                out.push_back({2 * i, 1, i % 2 ? 12 : 0});
            return out;
        }
        case BassLine::Syncopated:
            return {{0, 3, 0}, {3, 1, 0}, {6, 2, 7}, {8, 2, 0}, {11, 1, 12}, {12, 2, 0}, {14, 2, 7}};
        case BassLine::Roots:
            return {{0, 6, 0}, {8, 5, 7}, {14, 2, 12}};
    }
    return {};
}

// A two-bar melody as steps and moves along the scale; the pitches are found when it is played.
struct MotifNote {
    // The step counts from the start of the two bars, 0 to 31. The move is in scale degrees from
    // the note before, so the same motif fits any scale.
    int step, length, move;
};
using Motif = std::vector<MotifNote>;

// Draws one cell per beat and one move per sounding note, in that order, from the given generator.
// Adding, dropping or reordering a draw changes the melodies that follow. The lengths in each cell
// add up to 4 without their signs, so beat b always starts at step 4 * b.
Motif MakeMotif(engine::Rng& rng, float energy) {
    // Rhythm cells of one beat, in sixteenths; a negative length is a rest.
    static const std::vector<std::vector<int>> kCells = {{4},       {2, 2}, {3, 1}, {1, 1, 2},
                                                         {2, 1, 1}, {-4},   {-2, 2}};
    // Repeated entries weigh the draw: five of the ten are a single degree up or down, so melodies
    // mostly walk and seldom leap.
    static const int kMoves[] = {-2, -1, -1, 0, 1, 1, 2, 3, -3, 1};
    Motif m;
    int step = 0;
    for (int beat = 0; beat < 8; ++beat) {
        int cell = rng.Range(0, static_cast<int>(kCells.size()));
        if (energy < 0.7f && (cell == 3 || cell == 4)) cell = 1;  // calmer sections: fewer quick notes
        // This also overrides a drawn rest, so a motif is never empty and its last note starts at
        // step 28.
        if (beat == 7) cell = 0;                                  // a phrase ends on a held note
        for (int len : kCells[static_cast<size_t>(cell)]) {
            if (len > 0) m.push_back({step, len, kMoves[rng.Range(0, 10)]});
            step += len < 0 ? -len : len;
        }
    }
    // The closing note grows from 4 to 6 sixteenths and so rings past step 32, into the start of
    // the next pair of bars.
    if (!m.empty()) m.back().length += 2;
    return m;
}

// Keeps a scale degree within the lead's range by reflecting it at the ends.
int Reflect(int degree, int top) {
    // One reflection is enough because a move is at most 3 degrees and starts within 0..top. With
    // top 14, -2 becomes 2 and 16 becomes 12.
    if (degree < 0) return -degree;
    if (degree > top) return 2 * top - degree;
    return degree;
}

// Plays a song into a mix one bar at a time. Motifs and the noise seed live on between bars, so
// the same bars must be played in the same order to give the same samples.
class Player {
  public:
    Player(const Song& song, Mix& mix) : song_(song), mix_(mix), step_(song.BarSeconds() / kSteps) {}

    // The bar number counts from the start of the song and sets both the time and the chord, so a
    // new section does not restart the progression: with four chords, bar 6 plays the third. The
    // progression must hold at least one chord.
    void Bar(int bar, const Section& section, bool lastOfSection, int barInSection) {
        const double t0 = bar * song_.BarSeconds();
        const Chord& chord = song_.progression[static_cast<size_t>(bar) % song_.progression.size()];
        // True if any one of the drum bits is set; Drums then tests each drum's own bit.
        if (section.parts & kDrums) Drums(t0, section, lastOfSection);
        if (section.parts & kBass) Bass(t0, chord);
        if (section.parts & kChords) Chords(t0, chord);
        if (section.parts & kArp) Arp(t0, chord);
        if (section.parts & kLead) Lead(t0, bar, section, barInSection);
    }

  private:
    void Drums(double t0, const Section& section, bool lastBar) {
        const std::vector<DrumStep> p = Pattern(song_.groove, section.energy);
        const float level = 0.6f + 0.4f * section.energy;
        for (int s = 0; s < kSteps; ++s) {
            const double t = t0 + s * step_;
            // A fill takes the last beat of the section's last bar: kick and hats stop, and the
            // snare plays all four sixteenths.
            const bool inFill = section.fill && lastBar && s >= 12;
            if ((section.parts & kKick) && p[static_cast<size_t>(s)].kick > 0 && !inFill)
                AddKick(mix_, t, 0.9f * level * p[static_cast<size_t>(s)].kick);
            // The fill swells over steps 12 to 15: 0.45, 0.60, 0.75, 0.90.
            const float snare =
                inFill ? 0.45f + 0.15f * static_cast<float>(s - 12) : p[static_cast<size_t>(s)].snare;
            // Every snare and hat takes a fresh seed, so repeated hits do not share the same
            // noise.
            if ((section.parts & kSnare) && snare > 0) AddSnare(mix_, t, 0.55f * level * snare, NextSeed());
            if ((section.parts & kHats) && p[static_cast<size_t>(s)].hat > 0 && !inFill)
                AddHat(mix_, t, 0.3f * level * p[static_cast<size_t>(s)].hat, p[static_cast<size_t>(s)].open,
                       NextSeed());
        }
    }

    void Bass(double t0, const Chord& chord) {
        int root = song_.tonic - 12 + chord.root;
        // Keeps the bass at least half an octave below the tonic. With tonic 57, root 5 gives 50
        // and stays, while root 9 gives 54, above 51, and drops to 42.
        while (root > song_.tonic - 6)
            root -= 12;
        // Notes sound for 85% of their length, which leaves a gap before the next, and those on a
        // beat are played louder.
        for (const BassNote& n : BassPattern(song_.bassLine))
            AddNote(mix_, t0 + n.step * step_, n.length * step_ * 0.85, NoteFrequency(root + n.offset),
                    n.step % 4 == 0 ? 1.0f : 0.8f, song_.bass);
    }

    void Chords(double t0, const Chord& chord) {
        const std::vector<int> notes = Voicing(chord, song_.tonic, song_.tonic + 7);
        if (song_.chordStyle == ChordStyle::Pad) {
            // A pad is held for almost the whole bar and stops just short of the next chord.
            for (int n : notes)
                AddNote(mix_, t0, kSteps * step_ * 0.98, NoteFrequency(n), 0.8f, song_.chords);
            return;
        }
        // Stabs are short and fall between the beats, the first one loudest.
        for (int s : {2, 6, 10, 13})
            for (int n : notes)
                AddNote(mix_, t0 + s * step_, 1.2 * step_, NoteFrequency(n), s == 2 ? 1.0f : 0.8f,
                        song_.chords);
    }

    void Arp(double t0, const Chord& chord) {
        std::vector<int> notes = Voicing(chord, song_.tonic + 12, song_.tonic + 19);
        // The lowest note is repeated an octave up, so a triad has the four notes that the order
        // below climbs and descends.
        notes.push_back(notes.front() + 12);
        static const int kOrder[] = {0, 1, 2, 3, 2, 1, 0, 1};
        for (int s = 0; s < kSteps; ++s) {
            const size_t i = static_cast<size_t>(kOrder[s % 8]) % notes.size();
            AddNote(mix_, t0 + s * step_, step_ * 0.8, NoteFrequency(notes[i]), s % 2 ? 0.7f : 1.0f,
                    song_.arp);
        }
    }

    // Bars pair up, each pair playing one of the theme's two motifs: A A B A over eight bars, A B over four.
    void Lead(double t0, int bar, const Section& section, int barInSection) {
        if (barInSection % 2) return;  // a motif spans two bars and starts on the even one
        const int pair = barInSection / 2;
        // In eight bars the pairs are 0 to 3 and only pair 2 takes the second motif; in four bars
        // pair 1 does.
        const bool useB = section.bars <= 4 ? pair % 2 == 1 : pair % 4 == 2;
        const Motif& motif = Motifs(section.theme, section.energy)[useB ? 1 : 0];
        const int n = static_cast<int>(song_.scale.size());
        // Degrees run over two octaves of the scale. With seven notes that is 0 to 14, starting
        // from degree 4.
        const int top = 2 * n;
        int degree = n / 2 + 1;  // around the fifth of the lead's octave
        for (const MotifNote& note : motif) {
            // A motif runs into the next bar, so each note looks up the chord of the bar it falls
            // in: step 20 belongs to bar + 1.
            const int noteBar = bar + note.step / kSteps;
            const Chord& chord = song_.progression[static_cast<size_t>(noteBar) % song_.progression.size()];
            degree = Reflect(degree + note.move, top);
            // The adjusted degree is kept, so the following moves start from the chord tone and
            // not from the original line.
            if (note.step % 8 == 0)
                degree = NearestChordTone(degree, chord, top);  // strong beats sit on the chord
            // The remainder picks the scale note and the quotient the octave: in a seven-note
            // scale degree 9 is scale[2], one octave up.
            const int pitch =
                song_.tonic + 12 + song_.scale[static_cast<size_t>(degree % n)] + 12 * (degree / n);
            AddNote(mix_, t0 + note.step * step_, note.length * step_ * 0.9, NoteFrequency(pitch),
                    note.step % 8 == 0 ? 1.0f : 0.8f, song_.lead);
        }
    }

    // Searches outwards one degree at a time, trying the lower neighbour first, so a tie goes
    // down. If no scale note within range belongs to the chord, the degree comes back unchanged.
    int NearestChordTone(int degree, const Chord& chord, int top) const {
        const int n = static_cast<int>(song_.scale.size());
        const std::vector<int> iv = Intervals(chord.kind);
        for (int d = 0; d <= n; ++d)
            for (int candidate : {degree - d, degree + d}) {
                if (candidate < 0 || candidate > top) continue;
                // Semitones above the chord's root, within an octave. The 120, a multiple of 12,
                // keeps the remainder from going negative: scale note 2 over root 7 gives 115 % 12
                // = 7, the chord's fifth.
                const int pc = (song_.scale[static_cast<size_t>(candidate % n)] - chord.root + 120) % 12;
                if (std::find(iv.begin(), iv.end(), pc) != iv.end()) return candidate;
            }
        return degree;
    }

    // Makes a theme's two motifs on first use and then reuses them, so the energy of the first
    // section to play the theme decides how busy it is everywhere. Themes must not be negative.
    // The returned reference can go stale when a later call grows the list.
    const std::vector<Motif>& Motifs(int theme, float energy) {
        if (static_cast<size_t>(theme) >= motifs_.size()) motifs_.resize(static_cast<size_t>(theme) + 1);
        std::vector<Motif>& m = motifs_[static_cast<size_t>(theme)];
        if (m.empty()) {
            // Seeding from song and theme alone keeps a melody independent of when its theme first
            // appears.
            engine::Rng rng(song_.seed * 1000003ull + static_cast<uint64_t>(theme));
            m.push_back(MakeMotif(rng, energy));
            m.push_back(MakeMotif(rng, energy));
        }
        return m;
    }

    // Unsigned arithmetic wraps, which is well defined. Each call moves the state on, so one extra
    // drum hit changes the noise of all later hits.
    uint32_t NextSeed() { return seed_ = seed_ * 1664525u + 1013904223u + song_.seed; }

    // Song and mix are only referred to, and both must outlive the player.
    const Song& song_;
    Mix& mix_;
    // Seconds per sixteenth: at 120 bpm a bar lasts 2 s and a step 0.125 s.
    double step_;
    std::vector<std::vector<Motif>> motifs_;
    uint32_t seed_ = 12345;
};

}  // namespace

int Song::Bars() const {
    int bars = 0;
    for (const Section& s : sections)
        bars += s.bars;
    return bars;
}

Mix Render(const Song& song) {
    // The mix is exactly as long as the bars, so notes still ringing at the end are cut there.
    Mix mix(song.Seconds());
    Player player(song, mix);
    int bar = 0;
    for (const Section& section : song.sections)
        for (int b = 0; b < section.bars; ++b, ++bar)
            player.Bar(bar, section, b == section.bars - 1, b);
    // Must come after the last bar, since the gain depends on the loudest sample of the whole
    // piece.
    Finish(mix, 0.89f, song.fadeOut);
    return mix;
}

}  // namespace synth
