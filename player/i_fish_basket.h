#pragma once
// A port store's fish basket as the avatar takes from it: the port store on the parent of
// a volume tagged "portStoreFish" implements it.
class IFishBasket {
public:
    virtual ~IFishBasket() = default;
    virtual void SendPlayerFish() = 0;
};
