// Feeds arbitrary bytes to the slot machine's two readers: as a rules file,
// whose rules must always be playable (else they are the built-in ones), and
// as the log file, cut into lines as the log reads it.

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "FuzzDevice.h"
#include "modes/slot/SMLog.h"
#include "modes/slot/SMRules.h"
#include "utils/StringUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const SMRules rules = SMRules::fromText(text, "fuzz");
    const std::set<std::string> rubbish(rules.rubbish().begin(), rules.rubbish().end());
    if (rules.winning().size() < SMRules::kLeastWinning || rubbish.size() < SMRules::kLeastDistinctRubbish ||
        rules.outcomes().weights().size() > rules.winning().size() + 3 || rules.outcomes().weights().back() < 0)
        std::abort();
    for (int32_t index = -1; index <= rules.outcomes().loseIndex() + 1; ++index) {
        const int32_t multiplier = rules.lineMultiplier(rules.composeLine(index));
        if (multiplier < 0 || multiplier > 1000)
            std::abort();
    }

    std::vector<std::string> lines;
    splitString(lines, text, "\r\n", true);
    for (const std::string& line : lines) {
        const SMLogRecord record = SMLogRecord::parse(trim(line));
        if (record.toString().find_first_of("\r\n") != std::string::npos)
            std::abort();
    }
    return 0;
}
