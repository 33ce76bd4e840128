// Feeds arbitrary bytes to the statistics queue's file reader. Whatever it
// accepts must come back the same through the writer and the reader again,
// and its field lists must stay parallel.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "promo/StatisticsQueueFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<HttpForm> forms;
    if (!parseStatisticsQueue(text, forms))
        return 0;
    for (const HttpForm& form : forms) {
        if (form.formIds.size() != form.formValues.size())
            std::abort();
    }
    std::vector<HttpForm> again;
    if (!parseStatisticsQueue(statisticsQueueText(forms), again) || again.size() != forms.size())
        std::abort();
    for (size_t i = 0; i < forms.size(); ++i) {
        if (again[i].method != forms[i].method || again[i].formIds != forms[i].formIds ||
            again[i].formValues != forms[i].formValues)
            std::abort();
    }
    return 0;
}
