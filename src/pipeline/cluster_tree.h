#pragma once

#include "platform/host/maths/interval.h"

namespace Vitrane::VNShatter {

class VNShatter;

/// The times around `t` at which the settings of all cluster levels hold.
Host::Interval clusterSettingsValidity(const VNShatter& engine, Host::TimeValue t);

/// Whether the clusters divide what the Damage stage removed, rather than leave it out.
bool clustersUseDamage(const VNShatter& engine, Host::TimeValue t);

/// Brings the levels that the settings ask for up to date, below those of the stages in the
/// engine's `doneMask`, and gives the path mask of the deepest. Escape throws
/// `CancelClusteringException`; the levels that were complete by then are kept.
int buildClusterTree(VNShatter& engine, Host::TimeValue t);

}  // namespace Vitrane::VNShatter
