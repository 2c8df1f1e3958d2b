// Sound synthesis: a few sine partials with exponential decays, mixed in
// doubles and scaled so the loudest sample sits at -3 dBFS.
#include "sounds.h"

#include <cmath>

#include "writers.h"

namespace {

const double PEAK = 0.7079;  // -3 dBFS

struct partial {
  double ratio, amp, decay;  // frequency ratio, level, time constant in seconds
};

std::vector<int16_t> to_pcm(const std::vector<double> &x) {
  double top = 0;
  for (double v : x) top = std::max(top, std::fabs(v));
  if (top <= 0) fail("a sound came out silent");
  std::vector<int16_t> out(x.size());
  for (size_t i = 0; i < x.size(); i++) out[i] = (int16_t)std::lround(x[i] / top * PEAK * 32767);
  return out;
}

// Adds a struck note at time `at` (seconds) to buf, which is `rate` samples a
// second. With wrap set the tail continues from the start of buf, so a loop
// made this way has no seam.
void strike(std::vector<double> &buf, int rate, double at, double freq, double level, const partial *parts,
            int n, double length, bool wrap) {
  size_t start = (size_t)std::lround(at * rate);
  size_t count = (size_t)(length * rate);
  double attack = 0.004;
  for (size_t i = 0; i < count; i++) {
    size_t j = start + i;
    if (j >= buf.size()) {
      if (!wrap) break;
      j %= buf.size();
    }
    double t = (double)i / rate;
    double env = std::min(1.0, t / attack);
    // The last 30 ms fade out so a cut tail does not click.
    double tail = std::min(1.0, (length - t) / 0.03);
    double v = 0;
    for (int k = 0; k < n; k++)
      v += parts[k].amp * std::exp(-t / parts[k].decay) * std::sin(2 * M_PI * freq * parts[k].ratio * t);
    buf[j] += level * env * tail * v;
  }
}

double midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

}  // namespace

std::vector<int16_t> click_sound() {
  // A short wooden tick: two high partials that die within a few ms over a
  // softer body, 40 ms in all.
  std::vector<double> x((size_t)(0.040 * RATE));
  for (size_t i = 0; i < x.size(); i++) {
    double t = (double)i / RATE;
    double tick =
        std::exp(-t / 0.0025) * (0.6 * std::sin(2 * M_PI * 2400 * t) + 0.35 * std::sin(2 * M_PI * 3900 * t));
    double body = 0.45 * std::exp(-t / 0.009) * std::sin(2 * M_PI * 950 * t);
    double fade = std::min(1.0, (0.040 - t) / 0.008);
    x[i] = (tick + body) * std::min(1.0, t / 0.0004) * fade;
  }
  return to_pcm(x);
}

std::vector<int16_t> pick_sound() {
  // A pop: a tone that jumps up in pitch as it starts, like a cork, then
  // rings out as a round pluck.
  std::vector<double> x((size_t)(0.200 * RATE));
  double phase = 0;
  for (size_t i = 0; i < x.size(); i++) {
    double t = (double)i / RATE;
    double f = 560 + 420 * (1 - std::exp(-t / 0.010));
    phase += 2 * M_PI * f / RATE;
    double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.055);
    double fade = std::min(1.0, (0.200 - t) / 0.03);
    x[i] = env * fade *
           (std::sin(phase) + 0.22 * std::exp(-t / 0.02) * std::sin(2 * phase) + 0.08 * std::sin(3 * phase));
  }
  return to_pcm(x);
}

std::vector<int16_t> intro_cue_sound() {
  // Two bell strokes a fourth apart with a faint sparkle over them.
  static const partial bell[] = {
      {1, 1.0, 0.42}, {2.0, 0.45, 0.22}, {3.01, 0.22, 0.12}, {4.17, 0.12, 0.07}, {5.43, 0.06, 0.05}};
  std::vector<double> x((size_t)(1.0 * RATE));
  strike(x, RATE, 0.00, midi(79), 1.0, bell, 5, 1.0, false);
  strike(x, RATE, 0.11, midi(84), 0.9, bell, 5, 0.89, false);
  strike(x, RATE, 0.22, midi(88), 0.35, bell, 3, 0.78, false);
  return to_pcm(x);
}

std::vector<int16_t> intro_loop_sound() {
  // The game plays this at double speed, so it is composed for 44100 samples
  // a second and stored as 22050: played as the game plays it, it is an
  // octave higher and twice as fast as a plain player would give it.
  const int rate = 2 * RATE;
  const double beat = 60.0 / 140;  // 140 beats a minute as heard in the game
  const int beats = 16;            // four bars of 4/4
  const size_t beat_samples = 18900;
  if (std::fabs(beat * rate - beat_samples) > 1e-6) fail("the loop's beat is not a whole number of samples");
  std::vector<double> x(beat_samples * beats);
  double eighth = beat / 2;

  static const partial bellish[] = {{1, 1.0, 0.45}, {2, 0.28, 0.22}, {3, 0.1, 0.1}, {4, 0.12, 0.04}};
  static const partial pluck[] = {{1, 1.0, 0.16}, {2, 0.35, 0.07}, {3, 0.12, 0.04}};
  static const partial bass[] = {{1, 1.0, 0.35}, {2, 0.3, 0.12}, {3, 0.08, 0.06}};
  static const partial block[] = {{1, 1.0, 0.018}, {2.7, 0.4, 0.008}};

  // Melody: start in eighths, length in eighths, note.
  struct note {
    int at, len, pitch;
  };
  static const note tune[] = {
      {0, 1, 76},  {1, 1, 79},  {2, 2, 84},  {4, 1, 79},  {5, 1, 76},  {6, 2, 79},   // C
      {8, 1, 81},  {9, 1, 84},  {10, 2, 88}, {12, 1, 84}, {13, 1, 81}, {14, 2, 76},  // Am
      {16, 1, 77}, {17, 1, 81}, {18, 2, 84}, {20, 1, 81}, {21, 1, 77}, {22, 1, 81},
      {23, 1, 84},  // F
      {24, 1, 86}, {25, 1, 83}, {26, 2, 79}, {28, 1, 77}, {29, 1, 74}, {30, 1, 71},
      {31, 1, 74},  // G, stepping back to the first E
  };
  // Every note dies away before the loop ends, so the first play starts from
  // silence as cleanly as each repeat does.
  const double loop = beats * beat;
  for (const note &n : tune)
    strike(x, rate, n.at * eighth, midi(n.pitch), 0.5, bellish, 4,
           std::min(n.len * eighth + 0.5, loop - n.at * eighth), true);

  // Chords on the off-beats, bass on the beats: C, Am, F, G.
  static const int roots[4] = {48, 45, 41, 43};
  static const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {59, 62, 67}};
  for (int bar = 0; bar < 4; bar++) {
    for (int b = 0; b < 4; b++) {
      double t = (bar * 4 + b) * beat;
      int root = roots[bar] + (b % 2 ? 7 : 0);
      strike(x, rate, t, midi(root), 0.55, bass, 3, beat, true);
      for (int k = 0; k < 3; k++)
        strike(x, rate, t + eighth + k * 0.008, midi(chords[bar][k]), 0.16, pluck, 3, eighth - k * 0.008,
               true);
      if (b % 2) strike(x, rate, t, 1250, 0.12, block, 2, 0.08, true);
    }
  }
  std::vector<int16_t> pcm = to_pcm(x);
  // The seam: the last sample must lead into the first as any two neighbours do.
  if (std::abs(pcm.back() - pcm.front()) > 64) fail("the intro loop has a step at its seam");
  return pcm;
}
