#pragma once

#include "gfx/math/vector3.h"

// 4x4 single-precision matrix, row-vector convention: a point transforms as
// v * M, A * B applies A first, and the translation sits in the fourth row
// (_41, _42, _43). Element _rc is row r, column c (1-based), stored row-major.
struct Matrix {
    float _11 = 0, _12 = 0, _13 = 0, _14 = 0;
    float _21 = 0, _22 = 0, _23 = 0, _24 = 0;
    float _31 = 0, _32 = 0, _33 = 0, _34 = 0;
    float _41 = 0, _42 = 0, _43 = 0, _44 = 0;

    float& at(int row, int col) { return (&_11)[row * 4 + col]; }
    float at(int row, int col) const { return (&_11)[row * 4 + col]; }
    const float* data() const { return &_11; }
    bool operator==(const Matrix&) const = default;
};

Matrix matrixIdentity();
Matrix matrixScaling(float sx, float sy, float sz);
Matrix matrixRotationX(float angle);
Matrix matrixRotationY(float angle);
Matrix matrixTranslation(float x, float y, float z);
// a * b: a is applied first.
Matrix matrixMultiply(const Matrix& a, const Matrix& b);
// Left-handed look-at: z axis from eye towards target.
Matrix matrixLookAtLH(const Vector3& eye, const Vector3& target, const Vector3& up);
// Left-handed perspective; depth maps to 0 at the near plane and 1 at the far.
Matrix matrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);

// The point (x, y, z, 1) times m, without the divide by w.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};
Vector4 transformPoint(const Vector3& v, const Matrix& m);
