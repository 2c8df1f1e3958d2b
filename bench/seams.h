// The calls that would wait or play sound are routed here (-Wl,--wrap) in
// the benchmark executable only, so a frame is timed without its pause.
#pragma once

namespace seams {
// keypressed() answers "no key" this many times, then "a key": the number of
// intro frames one show_intro() call draws.
extern int frames_before_key;
}  // namespace seams
