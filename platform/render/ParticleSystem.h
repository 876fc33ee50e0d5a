#pragma once
// A simple particle effect: particles born with a speed, lifetime, size and colour, flying in a shape
// (sphere, hemisphere or cone along the object's forward axis) under gravity. `Emit(n)` spawns n at once (the dig
// puff); playing systems also emit over time and in bursts (confetti). The render module moves the live
// particles once a frame after LateUpdate, so the front end draws them where game code left them.
//
// Settings are authored fields:
//   {"type": "ParticleSystem", "startLifetime": 0.6, "startSpeed": 4, "bursts": [{"time": 0, "count": 40}],
//    "shape": "Hemisphere", "material": "DigDust", "playOnAwake": false}
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"

namespace platform {

enum class ParticleShape { Sphere = 0, Hemisphere = 1, Cone = 2 };
enum class ParticleSimulationSpace { Local = 0, World = 1 };

struct ParticleBurst {
    float time = 0;  // seconds after Play, >= 0
    int count = 10;  // particles, >= 0
};

struct Particle {
    Vector3 position;  // world space, or the system's local space for ParticleSimulationSpace::Local
    Vector3 velocity;  // units per second, same space
    float age = 0;     // seconds
    float lifetime = 1;
    float size = 1;
    Color color;
};

class ParticleSystem : public Component {
public:
    ParticleSystem() = default;
    ~ParticleSystem() override;

    // Main settings.
    float duration = 1;             // seconds of one cycle of emission, > 0
    bool looping = false;           // start the cycle again when it ends
    bool playOnAwake = true;        // play when the object becomes active
    float startLifetime = 1;        // seconds, > 0
    float startLifetimeRandom = 0;  // up to this much is added at random, >= 0
    float startSpeed = 5;           // units per second
    float startSpeedRandom = 0;     // up to this much is added at random, >= 0
    float startSize = 0.2f;         // world units
    Color startColor = Color::white();
    float gravityModifier = 1;  // multiple of the world's gravity (9.81 down)
    int maxParticles = 1000;    // live particles at most, >= 0
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::World;
    // Emission.
    float rateOverTime = 0;  // particles per second while playing, >= 0
    std::vector<ParticleBurst> bursts;
    // Shape.
    ParticleShape shape = ParticleShape::Sphere;
    float radius = 0.5f;   // units: particles start inside this sphere / at the cone's base
    float coneAngle = 25;  // degrees off the forward axis, cone shape
    // Look.
    Ref<Material> material;

    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    // Spawns `count` particles now, playing or not.
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return time_; }  // seconds into the current cycle
    // Particles emitted since the system was made (tests of effects that live briefly).
    int64_t totalEmitted() const { return totalEmitted_; }

    // Advances the system by `dt` seconds; the render module's frame hook calls it.
    void Simulate(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Spawn();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float time_ = 0;
    float emitDebt_ = 0;  // fractional particles owed by rateOverTime
    std::size_t nextBurst_ = 0;
    int64_t totalEmitted_ = 0;
    int slot_ = -1;
};

}  // namespace platform

template <>
struct platform::EnumNames<platform::ParticleShape> {
    static constexpr std::pair<const char*, platform::ParticleShape> list[] = {
        {"Sphere", platform::ParticleShape::Sphere},
        {"Hemisphere", platform::ParticleShape::Hemisphere},
        {"Cone", platform::ParticleShape::Cone},
    };
    static constexpr const std::pair<const char*, platform::ParticleShape>* names = list;
    static constexpr std::size_t count = 3;
};

template <>
struct platform::EnumNames<platform::ParticleSimulationSpace> {
    static constexpr std::pair<const char*, platform::ParticleSimulationSpace> list[] = {
        {"Local", platform::ParticleSimulationSpace::Local},
        {"World", platform::ParticleSimulationSpace::World},
    };
    static constexpr const std::pair<const char*, platform::ParticleSimulationSpace>* names = list;
    static constexpr std::size_t count = 2;
};
