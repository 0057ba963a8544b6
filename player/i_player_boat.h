#pragma once
// The player's boat as the avatar sees it: the boat level that sets the carrying capacity
// and the choice of hook or net, and the "joystick held" flag the boat sails by. The
// player's boat implements it and writes itself into Player::mainBoat.
class IPlayerBoat {
public:
    virtual ~IPlayerBoat() = default;
    virtual int BoatLevel() const = 0;
    virtual void SetMoving(bool moving) = 0;
};
