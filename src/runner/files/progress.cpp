/*
 * Builds a callback that remembers the last percent it showed and refers to `line`, which must
 * outlive it.
 */
#include "runner/files/progress.h"

#include <utility>

#include "runner/text.h"

namespace Vitrane::Runner {

Progress fileProgress(StatusLine& line, const std::string& action,
                      const std::filesystem::path& file, std::int64_t smallest) {
    return [&line, text = action + ' ' + oneLine(file.filename().string()) + "... ", smallest,
            shown = std::int64_t{-1}](std::int64_t done, std::int64_t total) mutable {
        if (total < smallest) return;
        const std::int64_t percent = done * 100 / total;
        // Starting at -1 lets 0% be shown too; the exchange stores the new percent as it compares.
        if (percent == std::exchange(shown, percent)) return;
        line.show(text + std::to_string(percent) + '%');
    };
}

}  // namespace Vitrane::Runner
