// Parses songs (format in data/sound/README.md). All consistency checks happen here, so the
// sequencer can trust what it gets: pattern lengths, note/hit kinds per channel, known names.
#include "sound/song.h"

#include <algorithm>

#include "sound/sound_error.h"
#include "sound/sound_text.h"
#include "sound/voice_options.h"

namespace zentrip::sound {

namespace {

// Turns song text into a Song whose sections refer to channels and patterns by index. parse_song
// goes through the lines once: a keyword line sets a value or adds a channel, pattern or section,
// and a line starting with another word supplies steps to the pattern opened last. Names are
// resolved while reading, so channels and patterns must come before the play lines that use them.
// A pattern is checked when the next keyword line or the end of the text closes it, which is why
// parse_play sees checked patterns.
constexpr std::string_view kKeywords[] = {"tempo", "beat", "bar", "level", "channel", "pattern", "play"};

bool is_keyword(std::string_view word) {
  return std::find(std::begin(kKeywords), std::end(kKeywords), word) != std::end(kKeywords);
}

// Drum letters are lower case and note names upper case, so they cannot clash. The position in
// kHits is stored as the DrumHit value, so both must keep the same order: 'h' is at 2, which is
// DrumHit::Hat. On failure step is left as it was.
bool parse_step(std::string_view word, Step& step) {
  constexpr std::string_view kHits = "ksho";  // kick, snare, hat, open hat
  if (word == ".") {
    step = {StepKind::Rest, 0};
  } else if (word == "-") {
    step = {StepKind::Hold, 0};
  } else if (word.size() == 1 && kHits.find(word[0]) != std::string_view::npos) {
    step = {StepKind::Hit, static_cast<int>(kHits.find(word[0]))};
  } else {
    int midi = 0;
    if (!parse_note(word, midi)) return false;
    step = {StepKind::Note, midi};
  }
  return true;
}

int one_int(const WordLine& line, std::string_view file, int lo, int hi) {
  int v = 0;
  if (line.words.size() != 2 || !parse_int(line.words[1], v) || v < lo || v > hi) {
    throw SoundError(file, line.number,
                     line.words[0] + " needs one whole number in " + std::to_string(lo) + ".." + std::to_string(hi));
  }
  return v;
}

// Returns an index, not a pointer, because the vectors still grow while the song is read and
// push_back may move their elements. parse_song refuses duplicate names, so the first match is the
// sole one.
template <typename T>
int find_named(const std::vector<T>& items, std::string_view name) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

Channel parse_channel(const WordLine& line, std::string_view file) {
  Channel ch;
  if (line.words.size() < 3) throw SoundError(file, line.number, "channel needs a name and a wave (or kit)");
  ch.name = line.words[1];
  ch.kit = line.words[2] == "kit";
  if (!ch.kit && !parse_wave(line.words[2], ch.voice.wave)) {
    throw SoundError(file, line.number, "unknown wave '" + line.words[2] + "'");
  }
  Options options(line, 3, file);
  ch.pan = options.number("pan", 0.0, -1.0, 1.0);
  // The fraction is cut off: echo=2.7 means 2 steps, and echo=0.5 means no echo.
  ch.echo_steps = static_cast<int>(options.number("echo", 0.0, 0.0, 64.0));
  // The fallback makes echo=3 audible without a feedback option. The upper bound below 1 keeps the
  // echoes decaying, which circular_echo relies on to settle.
  ch.echo_feedback = options.number("feedback", 0.3, 0.0, 0.8);
  if (ch.kit) {
    ch.voice.volume = options.number("vol", 1.0, 0.0, 4.0);
  } else {
    read_voice_options(options, ch.voice, false);
  }
  // Must follow all the option reads above, since an option not yet asked for counts as unknown. A
  // kit channel therefore accepts just pan, echo, feedback and vol.
  options.finish();
  return ch;
}

Section parse_play(const WordLine& line, std::string_view file, const Song& song) {
  Section section;
  for (std::size_t i = 1; i < line.words.size(); ++i) {
    const std::string& w = line.words[i];
    // A repeat count such as x4 may stand anywhere after the keyword. x99 is out of range, falls
    // through and is refused for its missing '='. A channel named x4 still works, because "4=lead"
    // does not parse as a number.
    if (w.size() > 1 && w[0] == 'x' && parse_int(std::string_view(w).substr(1), section.repeat) &&
        section.repeat >= 1 && section.repeat <= 64) {
      continue;
    }
    const std::size_t eq = w.find('=');
    if (eq == std::string::npos) throw SoundError(file, line.number, "expected channel=pattern, got '" + w + "'");
    Part part;
    part.channel = find_named(song.channels, std::string_view(w).substr(0, eq));
    if (part.channel < 0) throw SoundError(file, line.number, "unknown channel in '" + w + "'");
    std::string_view pat = std::string_view(w).substr(eq + 1);
    // The first sign ends the pattern name: "bass=riff-12" plays riff an octave down. This works
    // because parse_song refuses pattern names that contain a sign.
    if (const std::size_t sign = pat.find_first_of("+-"); sign != std::string_view::npos) {
      if (!parse_int(pat.substr(sign), part.transpose) || std::abs(part.transpose) > 36) {
        throw SoundError(file, line.number, "bad transposition in '" + w + "'");
      }
      pat = pat.substr(0, sign);
    }
    part.pattern = find_named(song.patterns, pat);
    if (part.pattern < 0) throw SoundError(file, line.number, "unknown pattern in '" + w + "'");
    const Pattern& p = song.patterns[static_cast<std::size_t>(part.pattern)];
    const Channel& ch = song.channels[static_cast<std::size_t>(part.channel)];
    // render_channel picks drum or pitched rendering from the step alone, so the mismatch has to
    // be caught here. A pattern of rests and holds suits both kinds of channel.
    if (ch.kit ? p.has_notes : p.has_hits) {
      throw SoundError(file, line.number,
                       "pattern '" + p.name + (ch.kit ? "' has notes for a kit channel" : "' has drum hits"));
    }
    for (const Part& other : section.parts) {
      if (other.channel == part.channel) throw SoundError(file, line.number, "channel given twice");
    }
    section.steps = std::max(section.steps, static_cast<int>(p.steps.size()));
    section.parts.push_back(part);
  }
  if (section.parts.empty()) throw SoundError(file, line.number, "play needs at least one channel=pattern");
  // Needs a second pass because the longest pattern is known only once all parts are read. With a
  // longest of 64 steps, 16 and 32 fit; with 48, a pattern of 32 is refused. The divisor cannot be
  // zero, since empty patterns were refused when closed.
  for (const Part& part : section.parts) {
    const auto n = static_cast<int>(song.patterns[static_cast<std::size_t>(part.pattern)].steps.size());
    if (section.steps % n != 0) {
      throw SoundError(file, line.number,
                       "pattern lengths do not divide the longest (" + std::to_string(section.steps) + " steps)");
    }
  }
  return section;
}

void check_pattern(const Pattern& p, const Song& song, std::string_view file) {
  if (p.steps.empty()) throw SoundError(file, p.line, "pattern '" + p.name + "' has no steps");
  if (p.steps.size() % static_cast<std::size_t>(song.steps_per_bar) != 0) {
    throw SoundError(file, p.line,
                     "pattern '" + p.name + "' has " + std::to_string(p.steps.size()) + " steps, not whole bars of " +
                         std::to_string(song.steps_per_bar));
  }
}

}  // namespace

Song parse_song(std::string_view text, std::string_view file) {
  Song song;
  // Points into song.patterns, so it must be cleared before another push_back can move the
  // elements; close() does that on each keyword line.
  Pattern* open = nullptr;  // the pattern whose step lines are being read
  const auto close = [&] {
    if (open != nullptr) check_pattern(*open, song, file);
    open = nullptr;
  };
  for (const WordLine& line : word_lines(text)) {
    const std::string& key = line.words[0];
    if (!is_keyword(key)) {
      if (open == nullptr) throw SoundError(file, line.number, "unknown keyword '" + key + "'");
      for (const std::string& w : line.words) {
        if (w == "|") continue;  // a bar line for the reader
        Step step;
        if (!parse_step(w, step)) throw SoundError(file, line.number, "bad step '" + w + "'");
        open->has_notes |= step.kind == StepKind::Note;
        open->has_hits |= step.kind == StepKind::Hit;
        open->steps.push_back(step);
      }
      continue;
    }
    // Closing comes before the keyword takes effect, so a pattern is checked against the bar
    // length in force while it was written. Steps cannot resume after another keyword line.
    close();
    if (key == "tempo") {
      song.tempo = one_int(line, file, 40, 300);
    } else if (key == "beat") {
      song.steps_per_beat = one_int(line, file, 1, 16);
    } else if (key == "bar") {
      song.steps_per_bar = one_int(line, file, 1, 64);
    } else if (key == "level") {
      if (line.words.size() != 2 || !parse_number(line.words[1], song.level_db) || std::abs(song.level_db) > 30) {
        throw SoundError(file, line.number, "level needs one number of dB in -30..30");
      }
    } else if (key == "channel") {
      Channel ch = parse_channel(line, file);
      if (find_named(song.channels, ch.name) >= 0) throw SoundError(file, line.number, "channel defined twice");
      song.channels.push_back(std::move(ch));
    } else if (key == "pattern") {
      if (line.words.size() != 2 || line.words[1].find_first_of("+-") != std::string::npos) {
        throw SoundError(file, line.number, "pattern needs one name without '+' or '-'");
      }
      if (find_named(song.patterns, line.words[1]) >= 0) {
        throw SoundError(file, line.number, "pattern defined twice");
      }
      song.patterns.push_back(Pattern{line.words[1], line.number, {}, false, false});
      open = &song.patterns.back();
    } else {
      song.sections.push_back(parse_play(line, file, song));
    }
  }
  // The last pattern may run to the end of the text, with no keyword line to close it.
  close();
  if (song.sections.empty()) throw SoundError(file, 0, "no 'play' line");
  return song;
}

// The parts of a section sound together, so its length counts once per repeat, not once per part.
int song_steps(const Song& song) {
  int steps = 0;
  for (const Section& s : song.sections) steps += s.steps * s.repeat;
  return steps;
}

}  // namespace zentrip::sound
