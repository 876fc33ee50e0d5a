/*
 * Emits, moves and retires the particles of one effect component. Enabling it enters it in
 * RenderState's list, whose frame hook calls Simulate; that ages and moves the live particles
 * first, then, while playing, passes due bursts and the steady rate through Emit to Spawn. Play
 * sorts the bursts and rewinds the clock, and the nextBurst_ cursor relies on that order. Stop
 * ends emission only, so Simulate must keep running for the remaining particles to finish.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderState.h"

namespace platform {

namespace {
constexpr float kGravity = 9.81f;

Vector3 RandomDirection(RandomGenerator& rng) {
    // Uniform on the sphere: z uniform in [-1, 1], angle uniform.
    float z = rng.Range(-1.0f, 1.0f);
    float a = rng.Range(0.0f, 2 * Mathf::PI);
    // Radius of the unit sphere's cross-section at height z, so z = 0.6 gives r = 0.8; the max
    // keeps rounding from handing sqrt a negative number.
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}
}  // namespace

ParticleSystem::~ParticleSystem() {
    // slot_ starts at -1, so a system that was never enabled skips this; the context and its state
    // are each tested because either may be absent during teardown.
    if (slot_ >= 0)
        if (EngineContext* ctx = EngineContext::TryCurrent())
            if (RenderState* state = ctx->Find<RenderState>()) state->Unregister(*this, slot_);
}

void ParticleSystem::OnEnable() {
    RenderState::Current().Register(*this, slot_);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { RenderState::Current().Unregister(*this, slot_); }

void ParticleSystem::Play() {
    // Simulate stops at the first burst that is not yet due, so an unsorted list would hold back
    // earlier bursts; equal times keep their authored order.
    std::stable_sort(bursts.begin(), bursts.end(),
                     [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    playing_ = true;
    time_ = 0;
    emitDebt_ = 0;
    nextBurst_ = 0;
    // Bursts at time 0 leave at once, as the effect's first frame shows them.
    Simulate(0);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    // Reached only when maxParticles is above zero, so the first spawn reserves at least 1 and at
    // most 256 places.
    if (particles_.capacity() == 0) particles_.reserve(static_cast<std::size_t>(std::min(maxParticles, 256)));
    RandomGenerator& rng = RenderState::Current().particleRandom();
    Vector3 dir;
    Vector3 offset;
    switch (shape) {
        case ParticleShape::Sphere:
            dir = RandomDirection(rng);
            // Volume grows with the cube of the distance, so the cube root spreads births evenly:
            // a draw of 0.125 lands at half the radius.
            offset = dir * (radius * std::cbrt(rng.value()));
            break;
        case ParticleShape::Hemisphere:
            dir = RandomDirection(rng);
            dir.z = std::fabs(dir.z);
            offset = dir * (radius * std::cbrt(rng.value()));
            break;
        case ParticleShape::Cone: {
            // Sideways speed per unit forward at the rim; the clamp stops short of 90 degrees,
            // where the tangent blows up.
            float spread = std::tan(Mathf::Clamp(coneAngle, 0.0f, 89.0f) * Mathf::Deg2Rad);
            float a = rng.Range(0.0f, 2 * Mathf::PI);
            // The square root spreads births evenly over the base disc: a draw of 0.25 gives half
            // the radius. That same r scales the tilt below, so centre particles fly straight and
            // rim ones at the full coneAngle.
            float r = std::sqrt(rng.value());
            Vector3 base{r * std::cos(a), r * std::sin(a), 0};
            offset = base * radius;
            dir = Vector3(base.x * spread, base.y * spread, 1).normalized();
            break;
        }
    }
    Particle p;
    float speed = startSpeed + startSpeedRandom * rng.value();
    if (simulationSpace == ParticleSimulationSpace::World) {
        const Transform& t = transform();
        Quaternion rot = t.rotation();
        p.position = t.position() + rot * offset;
        p.velocity = rot * dir * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    p.lifetime = std::max(1e-3f, startLifetime + startLifetimeRandom * rng.value());
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
    ++totalEmitted_;
}

void ParticleSystem::Simulate(float dt) {
    // Age and move the live particles; the dead are swapped out (order is not kept, nothing allocates).
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle takes this place and i stays put, so it gets its own ageing and
            // movement on the next pass.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y -= kGravity * gravityModifier * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!playing_) return;
    float end = time_ + dt;
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end) {
        Emit(bursts[nextBurst_].count);
        ++nextBurst_;
    }
    emitDebt_ += rateOverTime * dt;
    // Only whole particles leave and the fraction carries over: at 50 per second and 0.016 s steps
    // the debt is 0.8, then 1.6, which emits one and keeps 0.6.
    int whole = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(whole);
    Emit(whole);
    time_ = end;
    if (time_ >= duration) {
        if (looping) {
            // Carries the overshoot into the next cycle, so 1.02 with a duration of 1 restarts at
            // 0.02; the floor keeps the divisor above zero.
            time_ = std::fmod(time_, std::max(duration, 1e-3f));
            nextBurst_ = 0;
        } else {
            playing_ = false;
        }
    }
}

}  // namespace platform

DUNMERE_RECORD(platform::ParticleBurst, FIELD(time), FIELD(count));
DUNMERE_COMPONENT(platform::ParticleSystem, FIELD(duration), FIELD(looping), FIELD(playOnAwake), FIELD(startLifetime),
                  FIELD(startLifetimeRandom), FIELD(startSpeed), FIELD(startSpeedRandom), FIELD(startSize),
                  FIELD(startColor), FIELD(gravityModifier), FIELD(maxParticles), FIELD(simulationSpace),
                  FIELD(rateOverTime), FIELD(bursts), FIELD(shape), FIELD(radius), FIELD(coneAngle), FIELD(material));
