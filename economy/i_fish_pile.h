#pragma once
// The pile of fish a boat keeps on deck. A storage that is given a fish object appends it
// to the pile on its own scene object; the boat implements it.
class FishScript;

class IFishPile {
public:
    virtual ~IFishPile() = default;
    virtual void AddFish(FishScript& fish) = 0;
};
