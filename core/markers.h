#pragma once
#include "platform/object.h"

namespace StandardAssets {

// Empty markers the start-up object carries; they have no behaviour of their own.
class Development : public eng::Component {};
class OtherSettings : public eng::Component {};
class SDKScript : public eng::Component {};

}  // namespace StandardAssets
