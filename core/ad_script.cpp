#include "core/ad_script.h"

namespace StandardAssets {

bool AdScript::adsActive = false;
bool AdScript::isRewardReady = false;
bool AdScript::free = false;

}  // namespace StandardAssets
