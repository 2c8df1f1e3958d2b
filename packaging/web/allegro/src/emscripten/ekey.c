/* Browser platform: the keyboard, fed from the page's keydown and keyup events.
 * KeyboardEvent.code names the physical key, which is what Allegro's key[] means. */
#include <emscripten.h>
#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "eintern.h"

static int down_turn[KEY_MAX];
static char held_back[KEY_MAX];   /* released in the turn they went down */

static const struct { const char *code; int scancode; } keymap[] = {
   {"KeyA", KEY_A}, {"KeyB", KEY_B}, {"KeyC", KEY_C}, {"KeyD", KEY_D}, {"KeyE", KEY_E},
   {"KeyF", KEY_F}, {"KeyG", KEY_G}, {"KeyH", KEY_H}, {"KeyI", KEY_I}, {"KeyJ", KEY_J},
   {"KeyK", KEY_K}, {"KeyL", KEY_L}, {"KeyM", KEY_M}, {"KeyN", KEY_N}, {"KeyO", KEY_O},
   {"KeyP", KEY_P}, {"KeyQ", KEY_Q}, {"KeyR", KEY_R}, {"KeyS", KEY_S}, {"KeyT", KEY_T},
   {"KeyU", KEY_U}, {"KeyV", KEY_V}, {"KeyW", KEY_W}, {"KeyX", KEY_X}, {"KeyY", KEY_Y},
   {"KeyZ", KEY_Z},
   {"Digit0", KEY_0}, {"Digit1", KEY_1}, {"Digit2", KEY_2}, {"Digit3", KEY_3}, {"Digit4", KEY_4},
   {"Digit5", KEY_5}, {"Digit6", KEY_6}, {"Digit7", KEY_7}, {"Digit8", KEY_8}, {"Digit9", KEY_9},
   {"Numpad0", KEY_0_PAD}, {"Numpad1", KEY_1_PAD}, {"Numpad2", KEY_2_PAD}, {"Numpad3", KEY_3_PAD},
   {"Numpad4", KEY_4_PAD}, {"Numpad5", KEY_5_PAD}, {"Numpad6", KEY_6_PAD}, {"Numpad7", KEY_7_PAD},
   {"Numpad8", KEY_8_PAD}, {"Numpad9", KEY_9_PAD},
   {"F1", KEY_F1}, {"F2", KEY_F2}, {"F3", KEY_F3}, {"F4", KEY_F4}, {"F5", KEY_F5}, {"F6", KEY_F6},
   {"F7", KEY_F7}, {"F8", KEY_F8}, {"F9", KEY_F9}, {"F10", KEY_F10}, {"F11", KEY_F11}, {"F12", KEY_F12},
   {"Escape", KEY_ESC}, {"Backquote", KEY_TILDE}, {"Minus", KEY_MINUS}, {"Equal", KEY_EQUALS},
   {"Backspace", KEY_BACKSPACE}, {"Tab", KEY_TAB}, {"BracketLeft", KEY_OPENBRACE},
   {"BracketRight", KEY_CLOSEBRACE}, {"Enter", KEY_ENTER}, {"Semicolon", KEY_COLON},
   {"Quote", KEY_QUOTE}, {"Backslash", KEY_BACKSLASH}, {"IntlBackslash", KEY_BACKSLASH2},
   {"Comma", KEY_COMMA}, {"Period", KEY_STOP}, {"Slash", KEY_SLASH}, {"Space", KEY_SPACE},
   {"Insert", KEY_INSERT}, {"Delete", KEY_DEL}, {"Home", KEY_HOME}, {"End", KEY_END},
   {"PageUp", KEY_PGUP}, {"PageDown", KEY_PGDN}, {"ArrowLeft", KEY_LEFT}, {"ArrowRight", KEY_RIGHT},
   {"ArrowUp", KEY_UP}, {"ArrowDown", KEY_DOWN}, {"NumpadDivide", KEY_SLASH_PAD},
   {"NumpadMultiply", KEY_ASTERISK}, {"NumpadSubtract", KEY_MINUS_PAD}, {"NumpadAdd", KEY_PLUS_PAD},
   {"NumpadDecimal", KEY_DEL_PAD}, {"NumpadEnter", KEY_ENTER_PAD}, {"PrintScreen", KEY_PRTSCR},
   {"Pause", KEY_PAUSE}, {"NumpadEqual", KEY_EQUALS_PAD},
   {"ShiftLeft", KEY_LSHIFT}, {"ShiftRight", KEY_RSHIFT}, {"ControlLeft", KEY_LCONTROL},
   {"ControlRight", KEY_RCONTROL}, {"AltLeft", KEY_ALT}, {"AltRight", KEY_ALTGR},
   {"MetaLeft", KEY_LWIN}, {"MetaRight", KEY_RWIN}, {"ContextMenu", KEY_MENU},
   {"ScrollLock", KEY_SCRLOCK}, {"NumLock", KEY_NUMLOCK}, {"CapsLock", KEY_CAPSLOCK},
};

EM_JS(void, em_key_map_add, (const char *code, int scancode), {
   (Module['alKeyMap'] = Module['alKeyMap'] || {})[UTF8ToString(code)] = scancode;
});

/* Listens on the window: the game has the whole page. Browser shortcuts
 * (Ctrl or Cmd with a key) are left to the browser; a release always
 * reaches the game, or a key let go while Ctrl is held would stay down.
 * A Mac's browsers send no release at all for a key let go while Cmd is
 * held: when Cmd (Meta) is seen up after being down, every key the game
 * holds is let go (one the player still holds then reads as up until its
 * next press, the lesser wrong), as when the page loses focus. The system's
 * repeats of a key so let go are no press: the game would take the first
 * for a new one. Module.alKey(code, down) presses a key from the page's own
 * controls. */
EM_JS(void, em_key_listen, (void), {
   function ascii(code, key) {
      if (key && key.length === 1) return key.charCodeAt(0);
      return { Enter: 13, NumpadEnter: 13, Escape: 27, Backspace: 8, Tab: 9, Space: 32 }[code] || 0;
   }
   Module['alKey'] = function (code, down, key, repeat) {
      var sc = Module['alKeyMap'][code];
      if (!sc) return false;
      Module['_em_al_key_event'](sc, ascii(code, key), down ? (repeat ? 2 : 1) : 0);
      return true;
   };
   var meta = false;
   function handler(down) {
      return function (e) {
         if (meta && !e.metaKey) Module['_em_al_key_release_all']();
         meta = e.metaKey;
         if (down && (e.ctrlKey || e.metaKey)) return;
         if (Module['alKey'](e.code, down, e.key, e.repeat)) e.preventDefault();
      };
   }
   window.addEventListener('keydown', handler(true));
   window.addEventListener('keyup', handler(false));
   /* A key held while the page loses focus never sends its keyup. */
   window.addEventListener('blur', function () { meta = false; Module['_em_al_key_release_all'](); });
});

/* down: 0 a release, 1 a press, 2 the system's repeat of a held key. */
EMSCRIPTEN_KEEPALIVE void em_al_key_event(int scancode, int ascii, int down)
{
   if (scancode <= 0 || scancode >= KEY_MAX || (down == 2 && !key[scancode]))
      return;
   _em_input();
   if (down) {
      held_back[scancode] = FALSE;
      if (!key[scancode])
         down_turn[scancode] = _em_turns;
      _handle_key_press(ascii, scancode);
   }
   else if (key[scancode] && down_turn[scancode] == _em_turns) {
      held_back[scancode] = TRUE;     /* the game has not seen it down yet */
   }
   else {
      _handle_key_release(scancode);
   }
}

EMSCRIPTEN_KEEPALIVE void em_al_key_release_all(void)
{
   int i;
   for (i = 1; i < KEY_MAX; i++)
      if (key[i])
         em_al_key_event(i, 0, 0);
}

int _em_keys_held_back(void)
{
   int i;
   for (i = 1; i < KEY_MAX; i++)
      if (held_back[i])
         return TRUE;
   return FALSE;
}

void _em_key_turn(void)
{
   int i;
   for (i = 1; i < KEY_MAX; i++) {
      if (held_back[i] && down_turn[i] < _em_turns) {
         held_back[i] = FALSE;
         _handle_key_release(i);
      }
   }
}

static int em_key_init(void)
{
   static int listening;
   unsigned i;
   if (!listening) {
      for (i = 0; i < sizeof keymap / sizeof keymap[0]; i++)
         em_key_map_add(keymap[i].code, keymap[i].scancode);
      em_key_listen();
      listening = TRUE;
   }
   return 0;
}

static void em_key_exit(void) { }

KEYBOARD_DRIVER keyboard_em = {
   .id = KEYBOARD_EM,
   .name = empty_string,
   .desc = empty_string,
   .ascii_name = "Browser keyboard",
   .autorepeat = FALSE,            /* the browser repeats keys itself */
   .init = em_key_init,
   .exit = em_key_exit,
};
