#include "platform/registry.h"

void RegisterCoreTypes() {
}
