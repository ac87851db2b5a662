/*
 * Checks that a library that cannot be loaded, or that loads without the plug-in exports, is
 * refused with an exception that says why.
 */
#include <gmock/gmock.h>

#include "platform/host/plugins/plugin_library.h"

namespace Host {
namespace {

TEST(PluginLibrary, RefusesAMissingFileAndALibraryWithoutTheExports) {
    using testing::HasSubstr;
    using testing::ThrowsMessage;
    EXPECT_THAT([] { PluginLibrary("./no_such_plugin.so"); },
                ThrowsMessage<std::runtime_error>(HasSubstr("no_such_plugin.so")));
    // The system's maths library loads without trouble, so the refusal has to come from the search
    // for the exports.
    EXPECT_THAT([] { PluginLibrary("libm.so.6"); },
                ThrowsMessage<std::runtime_error>(HasSubstr("not a plug-in")));
}

}  // namespace
}  // namespace Host
