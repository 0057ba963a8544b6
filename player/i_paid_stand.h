#pragma once
// A stand as the avatar pays it on walking into its volume: the storage the tokens fly to,
// what it asks, and the volume tag it answers to. Every stand implements it; a volume
// that carries one is a stand (leaving it stops the payment).
class Storage;

class IPaidStand {
public:
    virtual ~IPaidStand() = default;
    // The tag its volume carries: "fishStore", "portStore", "upgrademan" or "dockStore".
    virtual const char* StandTag() const = 0;
    // The stand's own storage, where the tokens land.
    virtual Storage* PaymentStorage() = 0;
    // salePrice or price; the fish market asks nothing (it takes all carried fish).
    virtual int AskingPrice() const = 0;
};
