#pragma once
// An octopus's reach as the avatar enters it: the volume tagged "octopus" carries the
// component that implements it (it takes the player as its octopus's victim, shows its
// circle and calls the octopus's EnterPlayer with the player's transform).
class Player;

class IOctopusVolume {
public:
    virtual ~IOctopusVolume() = default;
    virtual void PlayerEntered(Player& player) = 0;
};
