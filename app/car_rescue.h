#pragma once

// The rescue key's part of the frame: the car's own path, kept as it goes,
// and the way back onto it.

// Puts the car, stopped, at the last place it passed at least 15 units from
// here where its footprint is clear of every solid one, facing the way it
// faced there; at its start place when there is none. The walker stays.
void rescueCar();

// Once the frame has moved the car: notes where it is on its path.
void noteCarPath();
