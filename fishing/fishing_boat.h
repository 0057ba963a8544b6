#pragma once
// What a fisherman needs of the boat it fishes from: the storage its catch goes into and
// a way to stack the pile after each delivery. The boat implements it; workers' fishermen
// reference their boat in the scene, the player's is given one on boarding.
#include "platform/object.h"

class Storage;

class FishingBoat : public eng::Component {
public:
    // The boat's own storage; landed fish are parented under its storagePoint.
    virtual Storage* CatchStorage() = 0;
    // Lays out the pile of fish on board.
    virtual void PlaceFish() = 0;
};
