#pragma once
// The counter of fish and money on the avatar, each boat and each stand, with transfers
// to another storage as paced bursts of flying tokens.
#include <span>
#include <vector>

#include "core/save_data.h"
#include "platform/object.h"
#include "platform/ui.h"

class FishScript;
class Player;
class CurveMovement;
class UIFollowPlayer;

enum class objType : int32_t { fish = 0, money = 1 };
std::span<const char* const> EnumNames(objType);

// Declared storage interface; nothing implements it.
class IStorage {
public:
    virtual ~IStorage() = default;
    virtual void EnterFromStorage(eng::GameObject* obj) = 0;
    virtual void ExitFromStorage() = 0;
    virtual void SendObject(eng::Vec3 endPos, int sendValue) = 0;
};

class Storage : public eng::Component {
public:
    eng::Transform* storagePoint = nullptr;
    int fishCount = 0;
    int moneyCount = 0;
    int storageCapacity = 0;
    eng::Text* display = nullptr;
    eng::GameObject* full_text = nullptr;
    std::vector<FishScript*> fishList;
    Storage* targetStorage = nullptr;
    objType type = objType::fish;
    bool isFull = false;
    UIFollowPlayer* display_follow = nullptr;
    bool send_once = false;
    eng::RoutineHandle cur_routine;
    int send_index = 0;
    CurveMovement* curve = nullptr;

    void EnterFromStorage(int value, objType type);
    void EnterFromStorage(eng::GameObject* obj);
    void ExitFromStorage(objType type, int value);
    void ExitFromStorage(objType type);
    void TextUpdate();
    void SendObjectType(eng::Vec3 endPos, int sendValue, objType type, Storage* targetStorage);
    void StopSend();

    void Start() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;

    // At most this many tokens per transfer; the last one carries the rest.
    static constexpr int kMaxTokens = 15;

private:
    eng::Routine SendObject(eng::Vec3 endPos, int sendValue, objType type, Storage* targetStorage);
    // The Player on the parent object: this storage is the avatar's.
    Player* Avatar() const;
    void ShowOnFollower(const Player& avatar);
    CurveMovement* TakeToken(objType type, int portion);
};
