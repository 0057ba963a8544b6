/*
 * Counts the fish and money of one holder and sends amounts away on tokens borrowed from
 * PoolManager. SendObjectType starts one SendObject routine per token; each waits its turn, has
 * TakeToken subtract its portion here, and launches the token with that portion and the target
 * storage. The enter and exit methods finish in TextUpdate, which keeps isFull in step with the
 * count and redraws the follower label when the holder is the avatar.
 */
#include "economy/storage.h"

#include <algorithm>
#include <charconv>

#include "core/game_events.h"
#include "core/global_settings.h"
#include "economy/curve_movement.h"
#include "economy/i_fish_pile.h"
#include "economy/money_fish_type.h"
#include "economy/pool_manager.h"
#include "fishing/fish_script.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "player/player.h"
#include "player/ui_follow_player.h"

std::span<const char* const> EnumNames(objType) {
    static constexpr const char* names[] = {"fish", "money"};
    return names;
}

void Storage::Fields(eng::Fields& f) {
    f("storagePoint", storagePoint);
    f("fishCount", fishCount);
    f("moneyCount", moneyCount);
    f("storageCapacity", storageCapacity);
    f("display", display);
    f("full_text", full_text);
    f("fishList", fishList);
    f("targetStorage", targetStorage);
    f("type", type);
}

void Storage::Validate(std::vector<std::string>& problems) const {
    if (!storagePoint) problems.push_back("storagePoint: must be set (tokens take off and land there)");
}

void Storage::Start() {
    display_follow = GlobalSettings::scr ? GlobalSettings::scr->displayFollow : nullptr;
    // Also derives isFull from the authored counts before the first transfer.
    TextUpdate();
}

// ---------------------------------------------------------------- counts

void Storage::EnterFromStorage(int value, objType type) {
    if (type == objType::money)
        moneyCount += value;
    else if (type == objType::fish)
        fishCount += value;
    TextUpdate();
}

void Storage::EnterFromStorage(eng::GameObject* obj) {
    if (obj)
        if (IFishPile* pile = GetComponent<IFishPile>())
            if (FishScript* fish = obj->GetComponent<FishScript>()) pile->AddFish(*fish);
    // The count rises even when no object is given or no pile is there to take the fish.
    fishCount += 1;
    TextUpdate();
}

void Storage::ExitFromStorage(objType type, int value) {
    if (type == objType::money) {
        moneyCount -= value;
    } else if (type == objType::fish) {
        fishCount -= value;
        // One sale is announced per fish counted, even if fishList runs out first. Entries leave
        // from the front, so the fish listed longest goes first.
        for (int i = 0; i < value; ++i) {
            GameEvents::Of(*this).FishSold();
            if (!fishList.empty()) fishList.erase(fishList.begin());
        }
    }
    TextUpdate();
}

void Storage::ExitFromStorage(objType type) { ExitFromStorage(type, 1); }

// ---------------------------------------------------------------- display

Player* Storage::Avatar() const {
    const eng::Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<Player>() : nullptr;
}

void Storage::TextUpdate() {
    // Set before the early return because storages without a label need it too. A capacity of 0 is
    // full at once, since 0 >= 0.
    isFull = fishCount >= storageCapacity;
    if (!display_follow) return;
    if (const Player* avatar = Avatar()) ShowOnFollower(*avatar);
}

void Storage::ShowOnFollower(const Player& avatar) {
    if (eng::Text* text = display_follow->display) {
        // Written in place: the count changes at every take-off and must not allocate.
        char buffer[32];
        // An int takes at most 11 characters, sign included, so the first number fits its 12, and
        // both numbers with the slash need at most 23 of the 32.
        char* end = std::to_chars(buffer, buffer + 12, fishCount).ptr;
        *end++ = '/';
        end = std::to_chars(end, buffer + sizeof(buffer), storageCapacity).ptr;
        text->text.assign(buffer, end);
    }
    if (display_follow->display_anim) display_follow->display_anim->Play("popUp", 0, 0);
    eng::GameObject* label = display_follow->full_text;
    if (!label) return;
    if (fishCount < storageCapacity) {
        label->SetActive(false);
        return;
    }
    // Reached at each refresh while the storage is full, not just at the moment it fills.
    label->SetActive(true);
    GameEvents& events = GameEvents::Of(*this);
    ITutorial* tutorial = events.tutorial();
    if (avatar.movement_type == Player::MovementType::boat && tutorial && tutorial->TutorialFinished())
        tutorial->SetPlayerDockIndicator(true);
    events.AdvanceTutorial(TutorialStage::catchFish, TutorialStage::goPort);
}

// ---------------------------------------------------------------- transfers

void Storage::SendObjectType(eng::Vec3 endPos, int sendValue, objType type, Storage* targetStorage) {
    send_index = 0;
    send_once = true;
    if (sendValue < 1) return;
    // Sending 4 launches four tokens of 1; sending 40 launches fifteen, fourteen of 1 and a last
    // one of 26.
    int tokens = std::min(sendValue, kMaxTokens);
    for (int i = 0; i < tokens; ++i) {
        send_index += 1;
        // The routine reads send_index in its first step, which runs inside this call.
        cur_routine = StartRoutine(SendObject(endPos, sendValue, type, targetStorage));
    }
}

eng::Routine Storage::SendObject(eng::Vec3 endPos, int sendValue, objType type, Storage* targetStorage) {
    // Copied before the wait: by the time this routine resumes, the member has moved on to later
    // tokens.
    const int k = send_index;
    if (sendValue == 1) send_once = false;
    // Just the fifteenth token carries more than 1: for 40 it asks 40 - 14 = 26, and for 15 it
    // asks 1.
    const int asked = k < kMaxTokens ? 1 : sendValue - (kMaxTokens - 1);
    // Spaces the take-offs 0.1 seconds apart: the first token leaves after 0.1 seconds, the
    // fifteenth after 1.5.
    co_await eng::WaitSeconds{std::clamp(k * 0.1f, 0.0f, 2.0f)};

    // Another payment started meanwhile (two stands entered at once) may have taken the
    // money this one counted on: a coin carries only what is still here, none leaves empty.
    // A storage paying itself (the market minting its coins) holds nothing and is exempt.
    const bool payment = type == objType::money && targetStorage != this;
    // If a last coin asks 26 but another payment has left 20, it carries 20; at 0 no token is
    // taken at all.
    const int portion = payment ? std::min(asked, moneyCount) : asked;
    CurveMovement* token = portion > 0 ? TakeToken(type, portion) : nullptr;
    if (token) {
        curve = token;
        token->myMoneyCount = portion;
        token->targetStorage = targetStorage;
        const eng::Vec3 from = storagePoint ? storagePoint->position() : transform().position();
        // The middle point is half the way from this object to the end, added to the take-off
        // point and raised by 5: an end 8 units away puts it 4 along and 5 up.
        token->Launch(from, from + (endPos - transform().position()) * 0.5f + eng::Vec3(0, 5, 0), endPos);
    }
    cur_routine.Reset();
    send_once = false;
}

CurveMovement* Storage::TakeToken(objType type, int portion) {
    PoolManager* pools = PoolManager::scr;
    const std::vector<eng::GameObject*>* pool = nullptr;
    int index = 0;
    if (pools) {
        pool = type == objType::money ? &pools->CoinList : &pools->moneyFishList;
        index = type == objType::money ? pools->coinIndex : pools->moneyFishindex;
    }
    // Without a token nothing leaves: the portion stays here rather than vanishing.
    if (!pool || index < 0 || index >= static_cast<int>(pool->size()) || !(*pool)[static_cast<std::size_t>(index)]) {
        eng::Log::Error("Storage on " + gameObject().name + ": no token to send (PoolManager missing or empty)");
        return nullptr;
    }
    eng::GameObject& object = *(*pool)[static_cast<std::size_t>(index)];
    CurveMovement* token = object.GetComponent<CurveMovement>();
    if (!token) {
        eng::Log::Error("Token " + object.name + " has no CurveMovement");
        return nullptr;
    }
    token->ReleaseForLaunch();
    if (type == objType::money) {
        pools->CoinUpdate();
        // Subtracting at take-off, not on landing, is what lets routines that wake later see how
        // much money is really left.
        ExitFromStorage(objType::money, portion);
    } else {
        MoneyFishType* models = object.GetComponent<MoneyFishType>();
        // The front fish gives the token its model, so this must come before ExitFromStorage
        // erases that fish. A token carrying several shows the first one's type.
        if (models && !fishList.empty() && fishList.front()) models->ChangeType(fishList.front()->myType);
        pools->MoneyFishUpdate();
        ExitFromStorage(objType::fish, portion);
    }
    return token;
}

// Tokens still waiting for their turn have not been subtracted yet, so what they would have
// carried simply stays in this storage.
void Storage::StopSend() {
    // Tokens already in flight are not routines of this storage: they still deliver.
    StopAllRoutines();
    if (cur_routine) {
        StopRoutine(cur_routine);
        cur_routine.Reset();
        send_once = false;
    }
}
