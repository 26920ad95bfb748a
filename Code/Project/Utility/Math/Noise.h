// One-dimensional gradient noise: a smooth pseudo-random function of x, 0 at every integer, with
// period 256. For the flicker of torch lights and the jitter of lightning. The tables are built
// once, from a fixed sequence, so the noise is the same on every run. Any thread.
#pragma once

namespace GAME {

float Noise1(float x);

} // namespace GAME
