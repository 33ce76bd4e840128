// Feeds arbitrary bytes to the statistics queue's file reader. Whatever it
// accepts must come back the same through the writer and the reader again,
// and its field lists must stay parallel. Only line ends may change: a
// carriage return (which only a character reference can put into a value)
// is written as it stands, and the reader, as every XML reader here, reads
// each line end as a line feed.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "promo/StatisticsQueueFile.h"

namespace {

std::string lineFeeds(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
        } else {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
    }
    return out;
}

std::vector<std::string> lineFeeds(const std::vector<std::string>& texts)
{
    std::vector<std::string> out;
    for (const std::string& text : texts)
        out.push_back(lineFeeds(text));
    return out;
}

} // namespace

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
        if (again[i].method != forms[i].method || again[i].formIds != lineFeeds(forms[i].formIds) ||
            again[i].formValues != lineFeeds(forms[i].formValues))
            std::abort();
    }
    return 0;
}
