// The game's four sounds, synthesised: mono 16-bit at RATE samples a second.
#pragma once
#include <cstdint>
#include <vector>

constexpr int RATE = 22050;

std::vector<int16_t> click_sound();
std::vector<int16_t> pick_sound();
std::vector<int16_t> intro_loop_sound();
std::vector<int16_t> intro_cue_sound();
