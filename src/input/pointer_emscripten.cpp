// In the browser a press may be a finger's: the page's pointer events say so.
// Allegro's platform feeds the mouse from the same events; this only keeps
// what kind of pointer pressed last, and the picture's size on the page at
// that press (read then, not every frame: reading it forces a layout).
#include <emscripten.h>

#include "input/input.h"

namespace lc {

// Returns 0 for a mouse or pen, else the game pixels per CSS pixel at the
// last finger's press.
EM_JS(double, em_finger_scale, (void), {
  var p = Module['lcPointer'];
  if (!p) {
    p = Module['lcPointer'] = { scale: 0 };
    var c = Module['canvas'];
    c.addEventListener('pointerdown', function (e) {
      if (!e.isPrimary) return;
      var w = e.pointerType === 'touch' ? c.getBoundingClientRect().width : 0;
      p.scale = w > 0 ? c.width / w : 0;
    }, true);
    // A mouse moved after a finger (a laptop with a touch screen) has its arrow back.
    window.addEventListener('pointermove', function (e) {
      if (e.isPrimary && e.pointerType === 'mouse') p.scale = 0;
    }, true);
  }
  return p.scale;
});

void sense_pointer() {
  double scale = em_finger_scale();
  finger = scale > 0;
  if (finger) css_px = static_cast<float>(scale);
}

}  // namespace lc
