/*
 * Enters the economy's component classes in the engine's registry, each under a string name. It
 * holds no state of its own: one function fetches the shared registry and makes one AddComponent
 * call per class, which is why the header of each class is included above.
 */
#include "economy/button_upgrade_script.h"
#include "economy/chest.h"
#include "economy/curve_movement.h"
#include "economy/dock_store.h"
#include "economy/expandable_dock.h"
#include "economy/fish_store.h"
#include "economy/money.h"
#include "economy/money_fish_type.h"
#include "economy/money_manager.h"
#include "economy/multiplier_button.h"
#include "economy/pool_manager.h"
#include "economy/port_store.h"
#include "economy/rod_store.h"
#include "economy/storage.h"
#include "economy/ui_control.h"
#include "economy/ui_manager.h"
#include "economy/upgrade_button.h"
#include "economy/upgrade_man.h"
#include "economy/upgrade_stand.h"
#include "platform/registry.h"

void RegisterEconomyTypes() {
    eng::Registry& r = eng::Registry::Get();
    // The template argument picks the class and the string is the name it is registered under. The
    // two are spelled alike in all these calls, so renaming a class means changing both to keep
    // that true.
    r.AddComponent<Storage>("Storage");
    r.AddComponent<CurveMovement>("CurveMovement");
    r.AddComponent<PoolManager>("PoolManager");
    r.AddComponent<Money>("Money");
    r.AddComponent<FishStore>("FishStore");
    r.AddComponent<ExpandableDock>("ExpandableDock");
    r.AddComponent<DockStore>("DockStore");
    r.AddComponent<PortStore>("PortStore");
    r.AddComponent<MoneyFishType>("MoneyFishType");
    r.AddComponent<MoneyManager>("MoneyManager");
    r.AddComponent<ButtonUpgradeScript>("ButtonUpgradeScript");
    r.AddComponent<UpgradeStand>("UpgradeStand");
    r.AddComponent<RodStore>("RodStore");
    r.AddComponent<UpgradeMan>("UpgradeMan");
    r.AddComponent<Chest>("Chest");
    r.AddComponent<MultiplierButton>("MultiplierButton");
    r.AddComponent<UIManager>("UIManager");
    r.AddComponent<UIControl>("UIControl");
    r.AddComponent<UpgradeButton>("UpgradeButton");
}
