#pragma once

#include "gfx/math/matrix.h"

// The three matrices a draw goes through: object to world, world to eye, eye
// to clip space.
enum class Transform { World, View, Projection };

// The three matrices as a device keeps them, reached by name; identity at
// first, as on the old device.
struct Transforms {
    Matrix world = matrixIdentity();
    Matrix view = matrixIdentity();
    Matrix projection = matrixIdentity();

    Matrix& operator[](Transform which) {
        switch (which) {
            case Transform::View:
                return view;
            case Transform::Projection:
                return projection;
            case Transform::World:
                break;
        }
        return world;
    }
    const Matrix& operator[](Transform which) const {
        return const_cast<Transforms&>(*this)[which];
    }
};
