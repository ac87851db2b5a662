#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/host/maths/interval.h"
#include "platform/host/maths/point3.h"
#include "platform/host/ui/control_binding.h"

namespace Host {

class ClassDesc2;
class INode;
class ParamMap2UserDlgProc;
class ReferenceTarget;
class Texmap;

using ParamID = int;
using BlockID = int;

/// The `Tab` types are lists, which start empty.
enum class ParamType { Bool, Int, Float, String, Texmap, NodeTab, PointTab, BoolTab };

constexpr bool isTab(ParamType type) {
    return type == ParamType::NodeTab || type == ParamType::PointTab || type == ParamType::BoolTab;
}

/// A parameter's value, or one entry of a list. Switches are integers.
using PB2Value = std::variant<int, float, Point3, std::string, Texmap*, INode*>;

/// Sees every value on its way to a reader, and may change what the reader gets.
class PBAccessor {
public:
    virtual ~PBAccessor() = default;
    /// `owner` is null while nothing refers to the block.
    virtual void Get(PB2Value& value, ReferenceTarget* owner, ParamID id) const = 0;
};

/// Decides which values a script may store.
class PBValidator {
public:
    virtual ~PBValidator() = default;
    virtual bool Validate(const PB2Value& value, ReferenceTarget* owner, ParamID id,
                          int index) const = 0;
};

/// Both ends included. It limits the parameter's spinner; the block itself stores any value.
struct ParamRange {
    double low = 0;
    double high = 0;
};

/// One row of a block's description.
struct ParamDef {
    ParamID id = 0;
    std::string_view name;  ///< What scripts call it.
    ParamType type = ParamType::Int;
    double defaultNumber = 0;
    std::string_view defaultText;
    std::optional<ParamRange> range;
    ControlBinding control;
    int nameId = 0;     ///< In the library's string table; 0 for none.
    int tooltipId = 0;  ///< Likewise.
    bool animatable = false;
    const PBAccessor* accessor = nullptr;
    const PBValidator* validator = nullptr;
};

/// Describes one parameter block of a plug-in class. It must outlive the blocks made from it.
class ParamBlockDesc2 {
public:
    struct Header {
        BlockID id = 0;
        std::string_view internalName;
        int referenceNumber = 0;  ///< Which of its owner's references the block is.
    };

    /// Registers the description with the class.
    ParamBlockDesc2(ClassDesc2& classDesc, const Header& header, std::vector<ParamMapDesc> maps,
                    std::vector<ParamDef> params);
    ParamBlockDesc2(const ParamBlockDesc2&) = delete;
    ParamBlockDesc2& operator=(const ParamBlockDesc2&) = delete;

    ClassDesc2& classDesc() const { return classDesc_; }
    const Header& header() const { return header_; }
    const std::vector<ParamMapDesc>& maps() const { return maps_; }
    const std::vector<ParamDef>& params() const { return params_; }

    /// The parameter's place in `params()`, or -1.
    int IDtoIndex(ParamID id) const;
    /// Null when there is no such parameter.
    const ParamDef* GetParamDef(ParamID id) const;

    /// The procedure of a rollout that is in the command panel; it ends with the rollout.
    void SetUserDlgProc(int mapId, std::unique_ptr<ParamMap2UserDlgProc> procedure) const;
    ParamMap2UserDlgProc* GetUserDlgProc(int mapId) const;

private:
    ClassDesc2& classDesc_;
    Header header_;
    std::vector<ParamMapDesc> maps_;
    std::vector<ParamDef> params_;
    std::unordered_map<ParamID, int> indexById_;
};

}  // namespace Host
