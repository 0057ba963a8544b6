#pragma once
// A chest as the avatar stands by it: the chest on a volume tagged "chest" implements it.
class IChestVolume {
public:
    virtual ~IChestVolume() = default;
    virtual void ChestEnter() = 0;
    virtual void ChestExit() = 0;
};
