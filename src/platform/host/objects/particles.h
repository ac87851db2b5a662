#pragma once

#include <vector>

#include "platform/host/maths/matrix3.h"
#include "platform/host/objects/object.h"

namespace Host {

class INode;

/// A point that flies straight, in the space of its emitter.
struct Particle {
    Point3 position;  ///< At time 0.
    Point3 velocity;  ///< Per tick.
    Interval life = FOREVER;

    bool operator==(const Particle&) const = default;
};

/// A particle system. It has no faces and converts to no mesh.
class SimpleParticle final : public Object {
public:
    explicit SimpleParticle(std::vector<Particle> particles) : particles_(std::move(particles)) {}

    const std::vector<Particle>& particles() const { return particles_; }
    /// Dead particles included.
    int Count() const { return static_cast<int>(particles_.size()); }

    /// Brings the system to time `t`, emitting from `node`. The two queries below depend on it.
    void UpdateParticles(TimeValue t, const INode& node);
    bool Alive(int index) const { return particles_[index].life.contains(time_); }
    /// In world space.
    Point3 ParticlePosition(TimeValue t, int index) const;

    bool IsParticleSystem() const override { return true; }
    std::shared_ptr<ReferenceTarget> Clone(RemapDir&) const override {
        return std::make_shared<SimpleParticle>(particles_);
    }

private:
    std::vector<Particle> particles_;
    TimeValue time_ = 0;
    Matrix3 emitterToWorld_;
};

}  // namespace Host
