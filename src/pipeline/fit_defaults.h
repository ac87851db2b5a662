#pragma once

#include "platform/host/maths/interval.h"

namespace Vitrane::VNShatter {

class VNShatter;

/// Fits the counts of the engine's fragment type, and all six gizmos, to the box of the modifier
/// context. Fitting a type for the second time is a reset, and becomes one undo entry.
void fitDefaults(VNShatter& engine, Host::TimeValue t);

}  // namespace Vitrane::VNShatter
