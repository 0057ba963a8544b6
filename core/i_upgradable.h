#pragma once

// Raises the object's level by one and shows the matching model.
class IUpgradable {
public:
    virtual ~IUpgradable() = default;
    virtual void Upgrade() = 0;
};
