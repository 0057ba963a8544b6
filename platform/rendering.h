#pragma once
// What the renderer draws and how it looks at it: mesh, particle and line renderers,
// cameras, virtual cameras and the camera brain. Game code sets these; the front end reads
// them once per frame and never writes back.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/object.h"

namespace eng {

// ---------------------------------------------------------------- meshes

// Unit-sized primitives centred on the origin (a 1x1x1 box, a sphere of diameter 1, a
// cylinder/capsule 2 high and 1 across, a cone 1 high, a 10x10 plane facing +y); the
// transform scales them.
enum class PrimitiveMesh { Box, Sphere, Cylinder, Capsule, Cone, Plane };
std::span<const char* const> EnumNames(PrimitiveMesh);
constexpr int kPrimitiveMeshCount = 6;

class MeshRenderer : public Component {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Color color{1, 1, 1, 1};

    void OnEnable() override;
    void OnDisable() override;
    void Fields(eng::Fields& f) override;
};

// One flat-shaded triangle corner of a generated primitive.
struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

// Flat-shaded triangle list (three vertices per face, outward normals, clockwise seen from
// outside in this left-handed frame). Built once; the renderer uploads it.
const std::vector<MeshVertex>& PrimitiveVertices(PrimitiveMesh mesh);

// Shows its object's meshes (its children's included) as a flat tint where something in
// front hides them: the avatar behind a roof.
class Silhouette : public Component {
public:
    Color color{1, 1, 1, 0.5f};

    void OnEnable() override;
    void OnDisable() override;
    void Fields(eng::Fields& f) override;
};

// ---------------------------------------------------------------- particles

struct Particle {
    Vec3 position;   // world space, or local when the system simulates in local space
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
};

class ParticleSystem : public Component {
public:
    static constexpr int kCapacity = 256;

    // Authored emitter.
    float duration = 1;          // one emission cycle, seconds
    bool looping = true;
    bool playOnAwake = true;
    float rateOverTime = 10;     // particles per second
    int burstCount = 0;          // emitted at the start of every cycle
    float startLifetime = 1;
    float startSpeed = 2;
    float startSize = 0.1f;
    float endSizeScale = 1;      // size at the end of a particle's life, relative to startSize
    Color startColor{1, 1, 1, 1};
    bool fadeOut = true;         // alpha falls to zero over a particle's life
    float gravityModifier = 0;   // in units of 9.81 m/s^2, downwards
    Vec3 direction{0, 1, 0};     // local emission axis
    float spreadAngle = 25;      // degrees around the axis
    bool simulateInWorldSpace = true;
    int maxParticles = kCapacity;

    // Starts emitting from the beginning of a cycle (on child systems too).
    void Play(bool withChildren = true);
    // Stops emitting; living particles finish their life.
    void Stop(bool withChildren = true);
    // Removes every living particle.
    void Clear(bool withChildren = true);
    // Emits `count` particles now (capped by the capacity).
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return count_; }
    // Neither playing nor showing a particle: a frame's step would change nothing.
    bool idle() const { return !playing_ && count_ == 0; }
    std::span<const Particle> particles() const { return {particles_.data(), static_cast<std::size_t>(count_)}; }
    // Colour and size of a particle at its current age.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    // Advances emission and motion by dt; the engine calls this once per frame.
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Fields(eng::Fields& f) override;
    static void Operations(eng::Operations<ParticleSystem>& ops);

private:
    friend class RenderService;
    void EmitOne();
    float NextRandom();  // 0..1; each system has its own stream so gameplay draws stay put
    // Lists an enabled system that has something to do with the ones the frame steps.
    void Wake();
    std::array<Particle, kCapacity> particles_{};
    int count_ = 0;
    bool enabledInWorld_ = false;  // between OnEnable and OnDisable
    bool stepped_ = false;         // in the render service's list of systems to step
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    bool burstDone_ = false;
    std::uint32_t rng_ = 0x9e3779b9u;
};

// ---------------------------------------------------------------- lines

class LineRenderer : public Component {
public:
    float width = 0.02f;
    Color color{1, 1, 1, 1};
    bool useWorldSpace = true;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows or shrinks the point list; new points are at the origin.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (set) or give the origin (get).
    void SetPosition(int index, const Vec3& position);
    Vec3 GetPosition(int index) const;
    void SetPositions(std::span<const Vec3> positions);
    // The point in world space, whatever useWorldSpace says.
    Vec3 WorldPosition(int index) const;

    // Camera-facing triangle list (six vertices per segment) of a `width`-wide strip through
    // the points, seen from `eye`. Appends to `out`; returns the number of vertices added.
    int BuildRibbon(const Vec3& eye, std::vector<Vec3>& out) const;

    void OnEnable() override;
    void OnDisable() override;
    void Fields(eng::Fields& f) override;

private:
    std::vector<Vec3> positions_;
};

// ---------------------------------------------------------------- cameras

// What the scene looks like: sky, light, fog and the sea. Authored on the camera.
struct Environment {
    Color background{0.55f, 0.78f, 0.92f, 1};
    Vec3 lightDirection{-0.4f, -1.0f, 0.5f};  // the direction the light travels
    Color lightColor{1, 0.97f, 0.9f, 1};
    Color ambientColor{0.45f, 0.5f, 0.58f, 1};
    Color fogColor{0.55f, 0.78f, 0.92f, 1};
    float fogStart = 30;
    float fogEnd = 120;
    bool water = true;
    float waterLevel = 0;
    Color waterColor{0.12f, 0.45f, 0.62f, 1};
    void Fields(eng::Fields& f);
    // The factor the renderer scales sun and ambient light by, so that a face looking straight
    // up shows its authored colour (brightest channel exactly) instead of a washed-out one.
    // Never more than 1: a dim scene stays dim.
    float Exposure() const;
};

enum DepthTextureMode : int { kDepthNone = 0, kDepth = 1, kDepthNormals = 2, kMotionVectors = 4 };

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Looks along its transform's +z. Screen points are pixels from the bottom-left corner of
// the screen whose size the front end gives Input::SetScreenSize().
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    int depthTextureMode = kDepthNone;
    Environment environment;

    // The first enabled camera tagged "MainCamera", else the first enabled camera.
    static Camera* main();            // of World::current()
    static Camera* MainIn(World& world);

    // Width over height: the screen's unless SetAspect() overrode it.
    float aspect() const;
    void SetAspect(float aspect) { aspectOverride_ = aspect; }
    void ResetAspect() { aspectOverride_ = 0; }

    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;  // clip z in -1..1, as GL wants
    // (x, y) pixels, z = distance in front of the camera along its forward axis.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // A ray from the camera's position through the pixel (x, y).
    Ray ScreenPointToRay(const Vec3& screen) const;
    Ray ScreenPointToRay(Vec2 screen) const { return ScreenPointToRay(Vec3(screen, 0)); }

    void OnEnable() override;
    void OnDisable() override;
    void Fields(eng::Fields& f) override;

private:
    float aspectOverride_ = 0;
};

// A camera pose the brain can cut or blend to. Without Follow/LookAt it stays where it was put.
class VirtualCamera : public Component {
public:
    Transform* follow = nullptr;
    Transform* lookAt = nullptr;
    Vec3 followOffset{0, 2, -5};  // world-space offset from the Follow target
    int priority = 10;
    float fieldOfView = 60;

    // Moves this object to follow/look at its targets; the brain calls it every frame.
    void UpdatePose();
    // Order in which virtual cameras were last enabled; the latest wins a priority tie.
    std::uint64_t enableOrder() const { return enableOrder_; }

    void OnEnable() override;
    void OnDisable() override;
    void Fields(eng::Fields& f) override;

private:
    std::uint64_t enableOrder_ = 0;
};

// Sits on the main camera: follows the live virtual camera and eases (in/out) over
// `defaultBlendTime` seconds whenever another one becomes live.
class CameraBrain : public Component {
public:
    float defaultBlendTime = 2;
    bool ignoreTimeScale = false;
    // Off: the camera keeps its own field of view (a screen-shape correction owns it).
    bool driveFieldOfView = true;

    VirtualCamera* activeVirtualCamera() const { return live_; }
    bool isBlending() const { return blendTime_ > 0 && blendElapsed_ < blendTime_; }
    // Picks the live virtual camera and moves this object; the engine runs it after LateUpdate.
    void Tick(float dt);
    // A virtual camera went away; the next live one is blended to, not cut to.
    void Forget(const VirtualCamera& camera);

    void OnEnable() override;
    void OnDisable() override;
    void Fields(eng::Fields& f) override;

private:
    VirtualCamera* BestCamera() const;
    void StartBlend(VirtualCamera* next);
    VirtualCamera* live_ = nullptr;
    bool followedOnce_ = false;  // the first live camera is cut to
    Vec3 blendFromPosition_{0, 0, 0};
    Quat blendFromRotation_{1, 0, 0, 0};
    float blendFromFov_ = 60;
    float blendTime_ = 0;
    float blendElapsed_ = 0;
};

// Ease in/out used by camera blends: 0 at 0, 1 at 1, flat at both ends.
float EaseInOut(float t);

// Registers MeshRenderer, ParticleSystem, LineRenderer, Camera, VirtualCamera, CameraBrain.
void RegisterRenderingTypes();

}  // namespace eng
