#include "modes/slot/SMLog.h"

#include <algorithm>
#include <vector>

#include "core/AppServices.h"
#include "core/BackgroundWriter.h"
#include "core/EventManager.h"
#include "core/GlobalConstants.h"
#include "utils/StringUtils.h"
#include "utils/ofLog.h"
#include "utils/ofUtils.h"

namespace {

std::string logPath() {
    AppServices* services = appServices();
    return services ? services->dataPath(FileName::slotsLog) : std::string();
}

}  // namespace

SMLogRecord SMLogRecord::parse(const std::string& line) {
    std::vector<std::string> pieces;
    splitString(pieces, line, ":", true);
    SMLogRecord record;
    const auto piece = [&pieces](size_t i) { return i < pieces.size() ? trim(pieces[i]) : std::string(); };
    record.left = piece(0);
    record.middle = piece(1);
    record.right = piece(2);
    record.multiplier = ofToInt(piece(3));
    record.win = ofToInt(piece(4));
    return record;
}

std::string SMLogRecord::toString() const {
    return left + ":" + middle + ":" + right + ":" + std::to_string(multiplier) + ":" + std::to_string(win);
}

bool SMLogRecord::operator==(const SMLogRecord& other) const {
    return left == other.left && middle == other.middle && right == other.right && multiplier == other.multiplier &&
           win == other.win;
}

SMLog& SMLog::instance() {
    static SMLog* log = [] {
        auto* made = new SMLog;
        made->load();
        IReload::registerReloadable(made);
        return made;
    }();
    return *log;
}

void SMLog::load() {
    m_records.clear();
    const std::string path = logPath();
    std::string text;
    if (path.empty() || !readSavedDocument(path, text)) return;
    // Only the newest records are kept, as add keeps them, and lines are
    // taken from the end: a log grown large (or planted in the folder) costs
    // one pass over its tail and no more memory than the records.
    size_t end = text.size();
    while (end > 0 && m_records.size() < kMostRecords) {
        const size_t lineFeed = text.find_last_of("\r\n", end - 1);
        const size_t start = lineFeed == std::string::npos ? 0 : lineFeed + 1;
        if (start < end) {
            const std::string trimmed = trim(text.substr(start, std::min(end - start, kLongestLine)));
            if (!trimmed.empty()) m_records.push_front(SMLogRecord::parse(trimmed));
        }
        if (lineFeed == std::string::npos) break;
        end = lineFeed;
    }
    if (end > 0 && m_records.size() == kMostRecords)
        logMessage(OF_NOTICE, "slot machine: the log holds more than %zu records; the oldest are left out", kMostRecords);
}

void SMLog::reload() {
    load();
    sendEventByName(e_sm_log_change, this);
}

void SMLog::add(const SMLogRecord& record) {
    m_records.push_back(record);
    while (m_records.size() > kMostRecords) m_records.pop_front();
    save();
    sendEventByName(e_sm_log_change, this);
}

std::string SMLog::text() const {
    std::string out;
    out.reserve(m_records.size() * 32);
    for (const SMLogRecord& record : m_records) {
        out += record.toString();
        out += '\n';
    }
    return out;
}

// A failed write keeps the old file (the writer logs it); the next record
// writes the whole log again, so nothing needs marking.
void SMLog::save() const {
    const std::string path = logPath();
    if (!path.empty()) saveDocument(path, text());
}
