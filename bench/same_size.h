// The browser's Allegro draws a stretch_sprite at the picture's own size as a
// draw_sprite (the same pixels, a third of the time: its patched cstretch.c).
// Debian's Allegro, which the Linux game uses, stretches. frame_rounds wraps
// stretch_sprite natively (-Wl,--wrap) so that both sides can draw with the
// same code: on while this is set, Debian's otherwise.
#pragma once

namespace bench {
extern bool same_size_shortcut;
}
