#pragma once

#include <span>
#include <vector>

#include "platform/host/plugins/publishing.h"

namespace Vitrane::VNShatter {

/// The scripting interface `IVNShatter`, which every modifier carries. Its functions throw
/// `Host::MAXException`, and change nothing, unless the fragment type is the point cloud.
class FPVitraneShatter : public Host::FPMixinInterface {
public:
    /// The seed points in world space: the custom points, or else those generated for `node`, or
    /// with no node for every application. Generated points are given only during editing.
    virtual std::vector<Host::Point3> GetPC(const Host::INode* node, Host::TimeValue t) = 0;
    /// Replaces the custom points, or with `keep` adds to them. Needs the Custom cloud and at least
    /// one point, in world space.
    virtual bool SetPC(std::span<const Host::Point3> points, bool keep, Host::TimeValue t) = 0;

    const Host::FPInterfaceDesc& GetDesc() const final;
    Host::FPStatus _dispatch_fn(Host::FunctionID id, Host::TimeValue t, Host::FPValue& result,
                                const Host::FPParams& params) final;
};

}  // namespace Vitrane::VNShatter
