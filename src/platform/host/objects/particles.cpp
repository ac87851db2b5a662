/*
 * Places particles that fly straight in their emitter's space. Positions use the emitter's matrix
 * from the last `UpdateParticles`, even when `t` is another time.
 */
#include "platform/host/objects/particles.h"

#include "platform/host/scene/node.h"

namespace Host {

void SimpleParticle::UpdateParticles(TimeValue t, const INode& node) {
    time_ = t;
    emitterToWorld_ = node.GetObjTMAfterWSM(t);
}

Point3 SimpleParticle::ParticlePosition(TimeValue t, int index) const {
    const Particle& particle = particles_[index];
    return (particle.position + particle.velocity * static_cast<float>(t)) * emitterToWorld_;
}

}  // namespace Host
