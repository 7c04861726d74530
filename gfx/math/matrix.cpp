/*
 * Builds the row-vector matrices that place objects, the camera and the projection, and combines
 * them. The builders start from an all-zero Matrix or from matrixIdentity and then set the
 * elements that differ. Arguments are not checked, so degenerate ones come out as infinities or
 * not-a-number values.
 */
#include "gfx/math/matrix.h"

#include <cmath>

Matrix matrixIdentity() {
    Matrix m;
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

Matrix matrixScaling(float sx, float sy, float sz) {
    Matrix m;
    m._11 = sx;
    m._22 = sy;
    m._33 = sz;
    m._44 = 1.0f;
    return m;
}

// The y row becomes (0, c, s), so a quarter turn takes +y to +z.
Matrix matrixRotationX(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix m = matrixIdentity();
    m._22 = c;
    m._23 = s;
    m._32 = -s;
    m._33 = c;
    return m;
}

// The z row becomes (s, 0, c), so a quarter turn takes +z to +x.
Matrix matrixRotationY(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix m = matrixIdentity();
    m._11 = c;
    m._13 = -s;
    m._31 = s;
    m._33 = c;
    return m;
}

Matrix matrixTranslation(float x, float y, float z) {
    Matrix m = matrixIdentity();
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
}

Matrix matrixMultiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.at(i, j) = a.at(i, 0) * b.at(0, j) + a.at(i, 1) * b.at(1, j) +
                         a.at(i, 2) * b.at(2, j) + a.at(i, 3) * b.at(3, j);
        }
    }
    return r;
}

namespace {

// The unit vector along v (not-a-number for a zero vector).
Vector3 unit(Vector3 v) {
    normalize(v);
    return v;
}

}  // namespace

Matrix matrixLookAtLH(const Vector3& eye, const Vector3& target, const Vector3& up) {
    const Vector3 zaxis = unit(subtract(target, eye));
    // An up vector parallel to the view direction gives a zero cross product, and the not-a-number
    // values then spread through the matrix.
    const Vector3 xaxis = unit(cross(up, zaxis));
    const Vector3 yaxis = cross(zaxis, xaxis);
    Matrix m;
    m._11 = xaxis.x;
    m._12 = yaxis.x;
    m._13 = zaxis.x;
    m._21 = xaxis.y;
    m._22 = yaxis.y;
    m._23 = zaxis.y;
    m._31 = xaxis.z;
    m._32 = yaxis.z;
    m._33 = zaxis.z;
    // The translation is the eye measured along the camera's axes and negated, so the eye itself
    // lands on the origin.
    m._41 = -dot(xaxis, eye);
    m._42 = -dot(yaxis, eye);
    m._43 = -dot(zaxis, eye);
    m._44 = 1.0f;
    return m;
}

Matrix matrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    Matrix m;
    m._11 = xScale;
    m._22 = yScale;
    // _34 copies z into w. With near 1 and far 101, _33 is 1.01 and _43 is -1.01: z = 101 gives
    // 101, which over w is 1.
    m._33 = zFar / (zFar - zNear);
    m._34 = 1.0f;
    m._43 = -zNear * zFar / (zFar - zNear);
    return m;
}

Vector4 transformPoint(const Vector3& v, const Matrix& m) {
    return {v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41,
            v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42,
            v.x * m._13 + v.y * m._23 + v.z * m._33 + m._43,
            v.x * m._14 + v.y * m._24 + v.z * m._34 + m._44};
}
