#pragma once
// Frame timing of the running world. Game code never reads a clock directly.
namespace eng::Time {

float deltaTime();          // scaled frame time
float unscaledDeltaTime();  // real frame time
float time();               // scaled time since start
float unscaledTime();       // real time since start
float timeScale();
void SetTimeScale(float scale);
int frameCount();

// Stored here; the front end applies them.
int targetFrameRate();
void SetTargetFrameRate(int fps);
int vSyncCount();
void SetVSyncCount(int count);

}  // namespace eng::Time
