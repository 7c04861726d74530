#pragma once

class World;

// The rescue key's part of the frame: puts the player's car, stopped, at the
// last place of its own path at least 15 units from here where its footprint
// is clear of every solid one and of every other car, facing the way it
// faced there; at its start place when there is none. The walker stays.
// (The world's step notes the path as the car goes.)
void rescueCar(World& world);

// Home: the player's car, stopped, back at its start place and facing the
// way it started, its path begun again from there. The walker stays. When
// another car stands there, the player's goes to the nearest clear place
// behind the start (or else ahead of it) on the start's line.
void carBackToStart(World& world);
