/*
 * Forwards each call to the time record of whichever world is current at that moment; nothing is
 * cached here, so readings and settings follow a change of world.
 */
#include "platform/time.h"

#include "platform/world.h"

namespace eng::Time {

float deltaTime() { return World::current().time().deltaTime; }
float unscaledDeltaTime() { return World::current().time().unscaledDeltaTime; }
float time() { return static_cast<float>(World::current().time().time); }
float unscaledTime() { return static_cast<float>(World::current().time().unscaledTime); }
float timeScale() { return World::current().time().timeScale; }
// Negative scales are stored as 0, so -0.5 reads back as 0; there is no upper limit.
void SetTimeScale(float scale) { World::current().time().timeScale = scale < 0 ? 0 : scale; }
int frameCount() { return World::current().time().frameCount; }
int targetFrameRate() { return World::current().time().targetFrameRate; }
void SetTargetFrameRate(int fps) { World::current().time().targetFrameRate = fps; }
int vSyncCount() { return World::current().time().vSyncCount; }
void SetVSyncCount(int count) { World::current().time().vSyncCount = count; }

}  // namespace eng::Time
