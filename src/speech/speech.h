// What a sighted player sees, in short sentences, for a screen reader: the
// browser's page reads them out, the desktop says nothing (say_*.cpp). The
// screens and the match tell what happens where it happens; a frame's
// sentences are said together when it ends (speak).
#pragma once

namespace lc {

// The screens a player can be on; the platform is told each as it opens
// (the page shows the buttons that mean something there).
enum view { intro_view, menu_view, rules_view, info_view, match_view, finale_view };
// A screen opened, and what it says (nothing: the match, which tells its level).
void opened(view v, const char *sentence = nullptr);
// The keys' focus showed or moved to a target.
void told_focus(const char *name);
// A level set up, with the cherries on its tree.
void told_level(int level, int left);
// The player's choice changed: n chosen.
void told_chosen(int n);
// A take: the player's or the computer's, and how many are left.
void told_take(bool by_computer, int n, int left);
// The rules over a match: up or not this frame; said as they come up.
void told_rules(bool up);
// Says the frame's sentences, once it is done.
void speak();
// Says one sentence at once (the sound turned off or on).
void tell(const char *sentence);
extern const char rules_said[];  // the rules screen's words

// The platform's part (say_*.cpp).
void say(const char *text);
void screen_shown(const char *name);

}  // namespace lc
