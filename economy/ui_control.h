#pragma once
// A marker component for the interface's own objects; it does nothing.
#include "platform/object.h"

class UIControl : public eng::Component {};
