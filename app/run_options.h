#pragma once

// How a run of the game shows and steps, whoever starts it: the game from
// its command line (over the player's settings), the replay tool and the
// tests from their own options. One struct, so a new setting of the kind is
// added once and reaches every way of starting the game.
struct RunOptions {
    // The window's size in pixels; the picture is drawn at whatever size the
    // window has, this is only where it starts.
    int windowWidth = 800;
    int windowHeight = 600;
    // Borderless fullscreen from the start (the window size above is where
    // leaving it goes back to).
    bool fullscreen = false;
    // Wait for the display's refresh at each present: no tearing, and no
    // core spinning for frames nobody sees. Scripted runs never wait.
    bool vsync = true;
    // The scene's pixels per window pixel in each direction, 0.25 to 1.
    float renderScale = 1.0f;
    // Steps of exactly 1/60 s from an accumulator instead of one step of the
    // measured frame time a frame, with the simulation's portable maths: the
    // same drive then gives the same numbers at any frame rate and on any C
    // library (see FixedStepFrames).
    bool fixedStep = false;
    // In the fixed-step mode, draw the car, the walker and the camera between
    // the last two steps (smooth at any frame rate) rather than at the last.
    bool drawBetweenSteps = true;
};
