#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "platform/host/maths/interval.h"

namespace Host {

/// Which parts of an object a change touches, or a modifier uses: a union of the bits below.
using PartID = std::uint32_t;

inline constexpr PartID PART_TOPO = 0x1;
inline constexpr PartID PART_GEOM = 0x2;
inline constexpr PartID PART_TEXMAP = 0x4;
inline constexpr PartID PART_MTL = 0x8;
inline constexpr PartID PART_SELECT = 0x10;
inline constexpr PartID PART_SUBSEL_TYPE = 0x20;
inline constexpr PartID PART_DISPLAY = 0x40;
inline constexpr PartID PART_VERTCOLOR = 0x80;
inline constexpr PartID PART_GFX_DATA = 0x100;
inline constexpr PartID PART_DISP_APPROX = 0x200;
inline constexpr PartID PART_EXTENSION = 0x2000;
inline constexpr PartID PART_ALL = 0x800037FF;

enum RefMessage {
    REFMSG_CHANGE = 0x50,
    REFMSG_TEST_DEPENDENCY = 0x90,
    REFMSG_BEGIN_EDIT = 0xC0,
    REFMSG_END_EDIT = 0xD0,
    REFMSG_MOD_DISPLAY_ON = 0xE0,
    REFMSG_MOD_DISPLAY_OFF = 0xF0,
    REFMSG_MOD_SWITCHED = 0x108,  ///< A modifier hears this when it is enabled or disabled.
};

enum RefResult {
    REF_SUCCEED,   ///< The message travels on to the receiver's own dependents.
    REF_DONTCARE,  ///< The message ends here.
};

/// States of a reference target.
enum AFlag : std::uint32_t {
    A_MOD_DISABLED = 0x20,
    A_MOD_BEING_EDITED = 0x40,
    A_MOD_DISABLED_INVIEWS = 0x100,
    A_HELD = 0x1000,  ///< For the target's own use: the open hold has its undo record already.
    A_DEPENDENCY_TEST = 0x2000,
};

class RemapDir;

/// Something in the scene that others can depend on, and that can depend on others.
///
/// A target shares the ownership of those it refers to, and hears of their changes. Make targets
/// with `std::make_shared`: undo records keep them alive. References must not form a cycle.
class ReferenceTarget : public std::enable_shared_from_this<ReferenceTarget> {
public:
    ReferenceTarget() = default;
    ReferenceTarget(const ReferenceTarget&) = delete;
    ReferenceTarget& operator=(const ReferenceTarget&) = delete;
    virtual ~ReferenceTarget();

    int NumRefs() const { return static_cast<int>(references_.size()); }
    /// Null for a number that was never set.
    ReferenceTarget* GetReference(int index) const;
    /// The old target ends unless something else holds it. Nobody is told, and nothing is recorded
    /// for undo.
    void ReplaceReference(int index, std::shared_ptr<ReferenceTarget> target);

    /// Those who refer to this target, once for each reference, oldest first.
    const std::list<ReferenceTarget*>& dependents() const { return dependents_; }

    /// Sends a message to the dependents, and from each that answers `REF_SUCCEED` on to its own.
    void NotifyDependents(const Interval& changed, PartID parts, RefMessage message);
    /// A message from `target`, one of this target's references.
    virtual RefResult NotifyRefChanged(const Interval& changed, ReferenceTarget* target,
                                       PartID parts, RefMessage message);

    /// Between the two calls, let another target send `REFMSG_TEST_DEPENDENCY`: the second then
    /// tells whether this target depends on it, however indirectly.
    void BeginDependencyTest() { ClearAFlag(A_DEPENDENCY_TEST); }
    bool EndDependencyTest() const { return TestAFlag(A_DEPENDENCY_TEST); }

    /// An independent copy, whose references are those that `remap` gives for this target's.
    virtual std::shared_ptr<ReferenceTarget> Clone(RemapDir& remap) const = 0;

    bool TestAFlag(std::uint32_t flags) const { return flags_ & flags; }
    void SetAFlag(std::uint32_t flags) { flags_ |= flags; }
    void ClearAFlag(std::uint32_t flags) { flags_ &= ~flags; }

private:
    struct Reference {
        std::shared_ptr<ReferenceTarget> target;
        std::list<ReferenceTarget*>::iterator place;  ///< Among the target's dependents.
    };

    std::vector<Reference> references_;
    std::list<ReferenceTarget*> dependents_;
    std::uint32_t flags_ = 0;
};

/// A share in the ownership of a target.
template <class Target>
std::shared_ptr<Target> share(Target& target) {
    return std::static_pointer_cast<Target>(target.shared_from_this());
}

/// The copies made in one cloning, so that what was shared before is shared among the copies.
class RemapDir {
public:
    /// The one copy of `target`; null for null.
    template <class Target>
    std::shared_ptr<Target> CloneRef(const Target* target) {
        return std::static_pointer_cast<Target>(cloneOnce(target));
    }

private:
    std::shared_ptr<ReferenceTarget> cloneOnce(const ReferenceTarget* target);

    std::map<const ReferenceTarget*, std::shared_ptr<ReferenceTarget>> clones_;
};

/// Silences all change messages for as long as it lives. Scopes may nest.
class DisableRefMsgs {
public:
    DisableRefMsgs();
    ~DisableRefMsgs();
    DisableRefMsgs(const DisableRefMsgs&) = delete;
    DisableRefMsgs& operator=(const DisableRefMsgs&) = delete;
};

}  // namespace Host
