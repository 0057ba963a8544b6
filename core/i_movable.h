#pragma once

// One frame of steered motion.
class IMovable {
public:
    virtual ~IMovable() = default;
    virtual void Movement(float moveSpeed) = 0;
    virtual void Rotation(float rotationSpeed) = 0;
};
