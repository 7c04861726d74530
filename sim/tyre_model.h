#pragma once

// Pacejka's Magic Formula: D sin(C atan(Bx + E (atan(Bx) - Bx))). B is the
// stiffness, C the shape, D the peak and E the curvature; x is the slip.
float magicFormula(float b, float c, float d, float e, float x);

// The car's tyre forces on a wheel carrying `load`; they read no car state.
// Cornering force from the slip angle in degrees.
float lateralForce(float slipAngleDegrees, float load);
// Driving (or braking) force from the slip ratio.
float longitudinalForce(float slipRatio, float load);
// The most either curve can give: its peak value D.
float peakForce(float load);
