/*
 * Creates the parameter blocks of a class, shows them as rollouts, and finds rollouts and
 * scripting interfaces again. Descriptions and static interfaces add themselves to the class's
 * lists when constructed, so they must exist before these methods can use them.
 */
#include "platform/host/plugins/class_desc.h"

#include "platform/host/params/param_block.h"
#include "platform/host/plugins/publishing.h"
#include "platform/host/scene/interface.h"
#include "platform/host/scene/modifier.h"
#include "platform/host/ui/param_map.h"

namespace Host {

void ClassDesc2::MakeAutoParamBlocks(ReferenceTarget& owner) const {
    for (const ParamBlockDesc2* desc : paramBlockDescs_)
        owner.ReplaceReference(desc->header().referenceNumber,
                               std::make_shared<IParamBlock2>(*desc));
}

void ClassDesc2::BeginEditParams(Interface& host, const Modifier& modifier) const {
    for (int index = 0; index < modifier.NumParamBlocks(); ++index) {
        IParamBlock2& block = *modifier.GetParamBlock(index);
        // A map's id is its position in the description: two maps get the ids 0 and 1.
        for (int mapId = 0; mapId < std::ssize(block.GetDesc().maps()); ++mapId)
            host.AddRollout(std::make_unique<IParamMap2>(block, mapId));
    }
}

void ClassDesc2::EndEditParams(Interface& host) const {
    host.DeleteRollouts();
}

// Compares addresses, which identify a class because `ClassDesc2` cannot be copied. The rollout
// still belongs to the interface, so the pointer must not outlive it.
IParamMap2* ClassDesc2::GetParamMap(int mapId) const {
    for (const auto& rollout : GetCOREInterface()->rollouts())
        if (&rollout->GetDesc().classDesc() == this && rollout->mapId() == mapId)
            return rollout.get();
    return nullptr;
}

FPInterface* ClassDesc2::GetInterface(Interface_ID id) const {
    for (FPInterface* published : interfaces_)
        if (published->GetDesc().id == id) return published;
    return nullptr;
}

}  // namespace Host
