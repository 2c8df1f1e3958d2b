// The sentences a screen reader hears, made from what the screens and the
// match tell as it happens, and said together at the end of each frame.
#include "speech/speech.h"

#include <string>

namespace lc {

const char rules_said[] =
    "Rules. You and the computer take turns picking cherries from the tree, you first. Each turn, take 1 to "
    "level plus 1 cherries: 1 or 2 on level 1, 1 to 3 on level 2, 1 to 4 on level 3. Whoever takes the last "
    "cherry wins the level, and winning a level opens the next one.";

static std::string said;    // this frame's sentences
static std::string chosen;  // the choice as it stands, unless a take follows in this frame
static std::string focused;  // where the focus stands at the frame's end
static int level_told = 1;  // the level of the match being told
static bool rules_up = false;  // the rules over the match, as last told

static void add(const std::string &sentence) {
  if (sentence.empty()) return;
  if (!said.empty()) said += ' ';
  said += sentence;
}

static const char *const view_names[] = {"intro", "menu", "rules", "info", "match", "finale"};

void opened(view v, const char *sentence) {
  chosen.clear();
  focused.clear();
  rules_up = false;
  if (sentence) add(sentence);
  screen_shown(view_names[v]);
}

void told_focus(const char *name) { focused = name; }

static std::string cherries(int n) { return std::to_string(n) + (n == 1 ? " cherry" : " cherries"); }

static std::string allowed() { return "Take 1 to " + std::to_string(level_told + 1) + "."; }

void told_level(int level, int left) {
  level_told = level;
  chosen.clear();
  add("Level " + std::to_string(level) + ". " + cherries(left) + " on the tree. " + allowed());
}

void told_chosen(int n) { chosen = std::to_string(n) + " selected."; }

void told_take(bool by_computer, int n, int left) {
  chosen.clear();
  add(std::string(by_computer ? "The computer took " : "You took ") + std::to_string(n) + ".");
  if (left == 0 && by_computer)
    add("It was the last cherry: you lost. R plays the level again.");
  else if (left == 0)
    add(level_told < 3 ? "It was the last cherry: level " + std::to_string(level_told) + " won!"
                       : "It was the last cherry: every level won! S plays again from level 1.");
  else
    add(cherries(left) + " left." + (by_computer ? " " + allowed() : ""));
}

void told_rules(bool up) {
  if (up && !rules_up) add(rules_said);
  rules_up = up;
}

void speak() {
  add(chosen);
  add(focused);
  chosen.clear();
  focused.clear();
  if (!said.empty()) say(said.c_str());
  said.clear();
}

void tell(const char *sentence) {
  add(sentence);
  speak();
}

}  // namespace lc
