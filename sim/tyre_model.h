#pragma once

// Pacejka's Magic Formula: D sin(C atan(Bx + E (atan(Bx) - Bx))). B is the
// stiffness, C the shape, D the peak and E the curvature; x is the slip.
float magicFormula(float b, float c, float d, float e, float x);
