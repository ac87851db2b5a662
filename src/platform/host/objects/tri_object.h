#pragma once

#include "platform/host/animation/track.h"
#include "platform/host/mesh/mesh.h"
#include "platform/host/objects/object.h"

namespace Host {

/// An object that is a triangle mesh.
class TriObject final : public Object {
public:
    explicit TriObject(Mesh mesh = {}) : state_{std::move(mesh)} {}

    /// For filling a new object or changing one in a modifier: nobody is told.
    Mesh& GetMesh() { return state_.mesh; }
    const Mesh& GetMesh() const { return state_.mesh; }

    /// Edits the object as an artist does: undoably, telling the dependents which parts changed.
    /// Keys are dropped when the number of vertices changes.
    void SetMesh(Mesh mesh, PartID parts = PART_ALL);
    /// Animates the vertices, undoably. Throws `std::invalid_argument` unless there is a position
    /// for every vertex.
    void SetVertexKey(TimeValue t, std::vector<Point3> positions);
    const Track<std::vector<Point3>>& vertexTrack() const { return state_.vertexTrack; }

    std::shared_ptr<Object> Eval(TimeValue t) override;
    bool IsSubClassOf(Class_ID type) const override {
        return type == triObjectClassID || type == defObjectClassID;
    }
    std::shared_ptr<ReferenceTarget> Clone(RemapDir& remap) const override;

private:
    struct State {
        Mesh mesh;
        Track<std::vector<Point3>> vertexTrack;
    };

    void hold(PartID parts);

    State state_;
};

inline std::shared_ptr<TriObject> CreateNewTriObject(Mesh mesh = {}) {
    return std::make_shared<TriObject>(std::move(mesh));
}

/// The object as a triangle object at `t`; null when there is none or it cannot be converted.
std::shared_ptr<TriObject> asTriObject(const ObjectState& state, TimeValue t);

}  // namespace Host
