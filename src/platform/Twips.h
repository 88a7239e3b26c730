#pragma once

namespace morvane {
// The layouts are given in twips; 15 twips make one pixel at the usual 96 dots per inch.
constexpr int twips(int t) { return t / 15; }
} // namespace morvane
