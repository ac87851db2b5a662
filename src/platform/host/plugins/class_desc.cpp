#include "platform/host/plugins/class_desc.h"

#include "platform/host/params/param_block.h"
#include "platform/host/plugins/publishing.h"

namespace Host {

void ClassDesc2::MakeAutoParamBlocks(ReferenceTarget& owner) const {
    for (const ParamBlockDesc2* desc : paramBlockDescs_)
        owner.ReplaceReference(desc->header().referenceNumber,
                               std::make_shared<IParamBlock2>(*desc));
}

FPInterface* ClassDesc2::GetInterface(Interface_ID id) const {
    for (FPInterface* published : interfaces_)
        if (published->GetDesc().id == id) return published;
    return nullptr;
}

}  // namespace Host
