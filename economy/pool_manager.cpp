/*
 * Holds two rings of reusable tokens, each with an index to the token that goes next. Storage
 * reads the list and the index through scr, takes that token and then calls the matching update to
 * step on. A token comes round again once the whole list has been used, whether or not it has
 * landed.
 */
#include "economy/pool_manager.h"

#include "economy/curve_movement.h"
#include "economy/money_fish_type.h"

PoolManager* PoolManager::scr = nullptr;

namespace {

// With 15 tokens, 13 steps to 14 and 14 wraps to 0. An empty list also yields 0, so callers must
// still check the index against the size.
int NextIndex(int index, std::size_t count) {
    int next = index + 1;
    return next >= static_cast<int>(count) ? 0 : next;
}

void CheckPool(const std::vector<eng::GameObject*>& pool, const char* name, objType carries, bool fishModels,
               std::vector<std::string>& problems) {
    if (pool.empty()) problems.push_back(std::string(name) + ": needs at least one token");
    for (std::size_t i = 0; i < pool.size(); ++i) {
        std::string where = std::string(name) + "[" + std::to_string(i) + "]";
        if (!pool[i]) {
            problems.push_back(where + ": must be set");
            // The component checks below dereference the token, so an empty slot is reported once
            // and skipped.
            continue;
        }
        const CurveMovement* curve = pool[i]->GetComponent<CurveMovement>();
        if (!curve)
            problems.push_back(where + ": the token has no CurveMovement");
        else if (curve->obj_type != carries)
            problems.push_back(where + ": the token's obj_type must be " + EnumNames(carries)[static_cast<int>(carries)]);
        if (fishModels && !pool[i]->GetComponent<MoneyFishType>())
            problems.push_back(where + ": the fish token has no MoneyFishType");
    }
}

}  // namespace

void PoolManager::Fields(eng::Fields& f) {
    f("moneyFishList", moneyFishList);
    f("moneyFishindex", moneyFishindex);
    f("CoinList", CoinList);
    f("coinIndex", coinIndex);
}

void PoolManager::Validate(std::vector<std::string>& problems) const {
    CheckPool(moneyFishList, "moneyFishList", objType::fish, true, problems);
    CheckPool(CoinList, "CoinList", objType::money, false, problems);
}

void PoolManager::Operations(eng::Operations<PoolManager>& ops) {
    ops("MoneyFishUpdate", &PoolManager::MoneyFishUpdate);
    ops("CoinUpdate", &PoolManager::CoinUpdate);
}

void PoolManager::Awake() { scr = this; }

void PoolManager::OnDestroy() {
    // If another manager has since taken over scr, destroying this one must not clear it.
    if (scr == this) scr = nullptr;
}

void PoolManager::MoneyFishUpdate() { moneyFishindex = NextIndex(moneyFishindex, moneyFishList.size()); }

void PoolManager::CoinUpdate() { coinIndex = NextIndex(coinIndex, CoinList.size()); }
