#pragma once
// The two shared token pools: fish tokens and coin tokens, used strictly in cyclic order.
#include <string>
#include <vector>

#include "platform/object.h"

class PoolManager : public eng::Component {
public:
    static PoolManager* scr;

    std::vector<eng::GameObject*> moneyFishList;  // fish tokens: CurveMovement + MoneyFishType
    int moneyFishindex = 0;                       // next fish token
    std::vector<eng::GameObject*> CoinList;       // coin tokens: CurveMovement
    int coinIndex = 0;                            // next coin token

    void MoneyFishUpdate();
    void CoinUpdate();

    void Awake() override;
    void OnDestroy() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<PoolManager>& ops);
};
