// What a sighted player sees, in short sentences, for a screen reader (the
// browser's page reads them out; the desktop says nothing: say_*.cpp). Each
// screen tells what changed since its last frame.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "match/match.h"

namespace lc {

const char match_screen[] = "";  // a match tells its level instead
const char rules_said[] =
    "Rules. You and the computer take turns picking cherries from the tree, you first. Each turn, take 1 to "
    "level plus 1 cherries: 1 or 2 on level 1, 1 to 3 on level 2, 1 to 4 on level 3. Whoever takes the last "
    "cherry wins the level, and winning a level opens the next one.";

static std::string said;             // this frame's sentences
const char *shown = nullptr;  // the screen last told
static int told_focus = -1;
static bool told_keyed = false;

static void add(const std::string &sentence) {
  if (sentence.empty()) return;
  if (!said.empty()) said += ' ';
  said += sentence;
}

static void flush() {
  if (!said.empty()) say(said.c_str());
  said.clear();
}

// The screen that opened, told once each time it opens; then the focus
// whenever it moves or first shows.
static void screen_and_focus(const char *screen, const char *const *names, int focus) {
  if (shown != screen) {
    add(screen);
    shown = screen;
    told_focus = -1;
  }
  if (keyed && (focus != told_focus || !told_keyed)) add(names[focus]);
  told_focus = focus;
  told_keyed = keyed;
}

void tell_screen(const char *screen, const char *const *names, int focus) {
  screen_and_focus(screen, names, focus);
  flush();
}

static std::string cherries(int n) { return std::to_string(n) + (n == 1 ? " cherry" : " cherries"); }

static std::string allowed() { return "Take 1 to " + std::to_string(level + 1) + "."; }

// The match as last told.
static struct {
  int level = 0, balls = -1, cnt = 0;
} was;

static std::string ending() {
  if (player1 == 0)
    return level < 3 ? "It was the last cherry: level " + std::to_string(level) + " won!"
                     : "It was the last cherry: every level won! S plays again from level 1.";
  return "It was the last cherry: you lost. R plays the level again.";
}

void tell_match(const char *const *names, int focus) {
  bool fresh = shown != match_screen;
  if (fresh || level != was.level || balls > was.balls) {
    if (player1 && computer) add("Level " + std::to_string(level) + ". " + cherries(balls) + " on the tree. " + allowed());
  } else if (balls < was.balls) {
    // The step before confirmed the player's take (the computer moves next)
    // or ran the computer's.
    add(std::string(player == 2 ? "You took " : "The computer took ") + std::to_string(was.balls - balls) + ".");
    if (!player1 || !computer)
      add(ending());
    else
      add(cherries(balls) + " left." + (player == 1 ? " " + allowed() : ""));
  } else if (cnt != was.cnt && player == 1 && player1 && computer) {
    add(std::to_string(cnt) + " selected.");
  }
  screen_and_focus(match_screen, names, focus);
  was = {level, balls, cnt};
  flush();
}

// The rules over a match say what the rules screen says, each time they come up.
void tell_rules(bool up) {
  static bool was_up = false;
  if (up && !was_up) tell(rules_said);
  was_up = up;
}

static const char *const view_names[] = {"intro", "menu", "rules", "info", "match", "finale"};

void opened(view v) { screen_shown(view_names[v]); }

void tell(const char *sentence) {
  add(sentence);
  flush();
}

}  // namespace lc
