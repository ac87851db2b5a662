/*
 * Finds a block's parameters by id and registers the description with its class, which makes
 * blocks from it. Requests about dialog procedures go to the class, which looks among the open
 * rollouts.
 */
#include "platform/host/params/param_desc.h"

#include <cassert>

#include "platform/host/plugins/class_desc.h"
#include "platform/host/ui/param_map.h"

namespace Host {

ParamBlockDesc2::ParamBlockDesc2(ClassDesc2& classDesc, const Header& header,
                                 std::vector<ParamMapDesc> maps, std::vector<ParamDef> params)
    : classDesc_(classDesc), header_(header), maps_(std::move(maps)), params_(std::move(params)) {
    // A repeated id overwrites the earlier index, so ids 1, 2, 2 leave two entries for three rows,
    // which the assertion catches.
    for (int index = 0; index < std::ssize(params_); ++index) indexById_[params_[index].id] = index;
    assert(indexById_.size() == params_.size() && "two parameters have one id");
    classDesc.paramBlockDescs_.push_back(this);
}

int ParamBlockDesc2::IDtoIndex(ParamID id) const {
    const auto found = indexById_.find(id);
    return found == indexById_.end() ? -1 : found->second;
}

// Points into `params_`, which does not change after construction, so the result lasts as long as
// the description.
const ParamDef* ParamBlockDesc2::GetParamDef(ParamID id) const {
    const int index = IDtoIndex(id);
    return index < 0 ? nullptr : &params_[index];
}

// Without a matching rollout the procedure is destroyed on return.
void ParamBlockDesc2::SetUserDlgProc(int mapId,
                                     std::unique_ptr<ParamMap2UserDlgProc> procedure) const {
    if (IParamMap2* map = classDesc_.GetParamMap(mapId)) map->SetUserDlgProc(std::move(procedure));
}

ParamMap2UserDlgProc* ParamBlockDesc2::GetUserDlgProc(int mapId) const {
    const IParamMap2* map = classDesc_.GetParamMap(mapId);
    return map ? map->GetUserDlgProc() : nullptr;
}

}  // namespace Host
