#pragma once
// The fish market's pile of money as the avatar collects it: the market on the parent of
// a volume tagged "money" implements it.
class IMoneyPile {
public:
    virtual ~IMoneyPile() = default;
    virtual void CloseMoney() = 0;
};
