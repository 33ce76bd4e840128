/*
 * Builds, sends and stores the cloud copy of the player's progress in the table store. For an
 * upload, listCloudSaveFolder names the files, packCloudSave zips and Base64-encodes them, and
 * makeSaveProperties slices the text. makeSaveEntityProperties or makeDebugEntityProperties then
 * adds keys and counts, and sendCloudUpload wraps the result in an Atom entry and PUTs it to the
 * target that cloudTableTarget resolves from the settings. A download GETs the same entity path,
 * and storeDownloadedSave writes a read copy's payload into the player's folder. The only shared
 * state is three once-per-process log flags.
 */
#include "online/cloud/CloudPayload.h"

#include "core/AppServices.h"
#include "core/BackgroundWriter.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/ofxHttpUtils.h"
#include "online/OnlineServices.h"
#include "online/social/SocialHandler.h"
#include "utils/Base64.h"
#include "utils/StringUtils.h"
#include "utils/ofLog.h"

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

const char kPayloadFacebook[] = "facebook";
const char kBlanks[] = "                         ";  // 25, the most any line needs

// blanks copies count characters straight out of kBlanks, so every caller must keep count at or
// below 25.
std::string blanks(size_t count) { return std::string(kBlanks, count); }

// Text for a place inside an element or a quoted attribute. Control
// characters that XML 1.0 cannot carry at all become "?".
std::string xmlText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\t':
        case '\n':
        case '\r': out += c; break;
        // The cast keeps bytes at 0x80 and above, which may be negative as plain char, out of the
        // control test, so UTF-8 sequences pass unchanged.
        default: out += static_cast<unsigned char>(c) < 0x20 ? '?' : c; break;
        }
    }
    return out;
}

std::string element(const char* name, const std::string& escapedText) {
    return std::string("<") + name + ">" + escapedText + "</" + name + ">";
}

// One log line per kind of missing setting for the life of the process: the
// cloud asks again on every press.
void logOnce(std::atomic<bool>& said, const char* text) {
    // exchange hands back the earlier value, so only the first caller on any thread sees false and
    // writes the line; later calls stay silent.
    if (!said.exchange(true)) logMessage(OF_WARNING, "%s", text);
}

std::atomic<bool> s_saidNoEndpoint{false};
std::atomic<bool> s_saidBadEndpoint{false};
std::atomic<bool> s_saidNoAccess{false};

}  // namespace

// --- Payload ---

std::vector<std::string> listCloudSaveFolder() {
    std::vector<std::string> names;
    Device* device = getDevice();
    AppServices* services = appServices();
    if (!device || !services) return names;
    // A file whose first write still waits in the writer is not on disk yet,
    // and would be left out of the copy.
    flushSavedDocuments();
    std::vector<FolderEntry> entries;
    // dataPath("") plus "/" names the folder itself; a failed listing returns an empty list, the
    // same as a missing device.
    if (!device->listFiles(services->dataPath("") + "/", entries)) return names;
    for (const FolderEntry& entry : entries)
        if (!entry.isFolder) names.push_back(entry.name);
    return names;
}

std::string packCloudSave(const std::vector<std::string>& names, bool includeText) {
    OnlineServices* services = onlineServices();
    if (!services) return std::string();
    uint32_t size = 0;
    std::unique_ptr<unsigned char[]> bytes = services->packSaveArchive(names, &size, includeText);
    // A null archive and a zero size both mean nothing was packed; the empty result is what makes
    // the manager show the upload error.
    if (!bytes || size == 0) return std::string();
    return base64Encode(bytes.get(), size);
}

std::string makeSaveProperties(const std::string& payload) {
    std::string out;
    // Besides the text, about 32 characters of opening and closing tags are reserved per slice,
    // plus one slice's worth for the last partial one.
    out.reserve(payload.size() + payload.size() / kCloudSaveSliceLength * 32 + 32);
    // Example: 70000 characters give slices at 0, 30720 and 61440, written as "<d:save>",
    // "<d:save1>" and "<d:save2>", the last holding the remaining 8560; an empty payload runs no
    // slice and returns "".
    for (size_t at = 0, slice = 0; at < payload.size(); at += kCloudSaveSliceLength, ++slice) {
        const std::string number = slice == 0 ? std::string() : std::to_string(slice);
        out += "<d:save" + number + ">";
        out.append(payload, at, kCloudSaveSliceLength);
        out += "</d:save" + number + ">";
    }
    return out;
}

// --- Keys and tables ---

void cloudKeysFromSocialId(std::string& rowKey, std::string& partitionKey) {
    rowKey.clear();
    partitionKey.clear();
    if (!isSocialNetworkConnected(kPayloadFacebook)) return;
    const std::string id = getSocialHandlerString(kPayloadFacebook);
    if (id.empty()) return;
    rowKey = id;
    // The id is known to be non-empty here, so the last character always exists: an id "12345"
    // gives row key "12345" and partition key "5".
    partitionKey = id.substr(id.size() - 1);
}

void cloudKeysFromDevice(std::string& rowKey, std::string& partitionKey) {
    Device* device = getDevice();
    rowKey = device ? device->getUDID() : std::string();
    // Without a device, or with an empty identifier, substr(0, 1) yields "" and both keys stay
    // empty.
    partitionKey = rowKey.substr(0, 1);
}

std::string cloudTablePrefix(const std::string& gameId) {
    return gameId == "PellixMorvPlanet" ? std::string("PellixMorv") : gameId;
}

std::string cloudSaveTable(const std::string& gameId) { return cloudTablePrefix(gameId) + "FacebookSaves"; }

std::string cloudDebugTable(const std::string& gameId) { return cloudTablePrefix(gameId) + "DebugSaves"; }

// --- Entity ---

std::string makeEntityKeysXml(const std::string& partitionKey, const std::string& rowKey) {
    Device* device = getDevice();
    return element("d:PartitionKey", xmlText(partitionKey)) + element("d:RowKey", xmlText(rowKey)) +
           "<d:Timestamp m:type=\"Edm.DateTime\">0001-01-01T00:00:00</d:Timestamp>" +
           element("d:version", xmlText(device ? device->getVersion() : std::string()));
}

std::string makeSaveEntityProperties(const std::string& partitionKey, const std::string& rowKey,
                                     const CloudProgress& progress, const std::string& saveProperties) {
    Device* device = getDevice();
    std::string out = makeEntityKeysXml(partitionKey, rowKey);
    out += element("d:progress", std::to_string(progress.main));
    out += element("d:quests", std::to_string(progress.quests));
    out += element("d:puzzles", std::to_string(progress.puzzles));
    out += saveProperties;
    out += element("d:platform", xmlText(device ? device->getDeviceDesc() : std::string()));
    return out;
}

std::string makeDebugEntityProperties(const std::string& partitionKey, const std::string& rowKey,
                                      const std::string& saveProperties) {
    Device* device = getDevice();
    return makeEntityKeysXml(partitionKey, rowKey) +
           element("d:udid", xmlText(device ? device->getUDID() : std::string())) + saveProperties;
}

std::string cloudEntityPath(const std::string& table, const std::string& partitionKey, const std::string& rowKey) {
    auto quoted = [](const std::string& key) {
        std::string doubled;
        for (char c : key) {
            doubled += c;
            // A single quote ends the key in the path, so it is doubled before percent-encoding:
            // "a'b" becomes "a''b" and only then is encoded, so the service reads back "a''b"
            // inside the quotes.
            if (c == '\'') doubled += '\'';
        }
        return urlEncode(doubled);
    };
    // The table name is percent-encoded too, so it cannot change the path's shape either.
    return "/" + urlEncode(table) + "(PartitionKey='" + quoted(partitionKey) + "',RowKey='" + quoted(rowKey) + "')";
}

std::string makeEntityXml(const std::string& tableHost, const std::string& entityPath,
                          const std::string& properties) {
    std::string out;
    out.reserve(properties.size() + 1024);
    // The blank runs are indentation only; each count stays within the 25 blanks() can give.
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + blanks(17) +
           "<entry xmlns:d=\"http://schemas.microsoft.com/ado/2007/08/dataservices\"" + blanks(24) +
           "xmlns:m=\"http://schemas.microsoft.com/ado/2007/08/dataservices/metadata\"" + blanks(24) +
           "xmlns=\"http://www.w3.org/2005/Atom\">";
    out += blanks(21) + "<title />" + blanks(21) + "<author><name /></author>" + blanks(21) +
           "<updated>2013-05-08T10:52:33.7618995Z</updated>" + blanks(21) + "<id>http://" + xmlText(tableHost) +
           "/" + xmlText(entityPath) + "</id>";
    out += blanks(21) + "<content type=\"application/xml\">" + blanks(25) + "<m:properties>";
    out += properties;
    out += "</m:properties>" + blanks(21) + "</content>" + blanks(17) + "</entry>";
    return out;
}

// --- Requests ---

std::map<std::string, std::string> makeTableHeaders(const std::string& tableHost, size_t contentLength) {
    std::map<std::string, std::string> headers{
        {"Accept", "application/atom+xml,application/xml"},
        {"Accept-Charset", "UTF-8"},
        {"Content-Type", "application/atom+xml"},
        {"DataServiceVersion", "1.0;NetFx"},
        {"Host", tableHost},
        {"If-None-Match", ""},
        {"MaxDataServiceVersion", "2.0;NetFx"},
        {"x-ms-date", httpDate()},
        {"x-ms-version", "2012-02-12"},
    };
    // A download passes 0 and so carries no Content-Length; an upload passes the byte size of its
    // document.
    if (contentLength > 0) headers["Content-Length"] = std::to_string(contentLength);
    return headers;
}

std::string httpDate(std::time_t when) {
    // strftime's names follow the locale; the header's are always English.
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm utc{};
    // When the instant cannot be broken into UTC fields, the header gets an empty date rather than
    // a wrong one.
    if (!gmtime_r(&when, &utc)) return std::string();
    char buffer[128];
    // The modulo keeps both table indexes in range even for out-of-range fields.
    std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday % 7], utc.tm_mday,
                  months[utc.tm_mon % 12], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return buffer;
}

std::string httpDate() { return httpDate(std::time(nullptr)); }

std::string CloudTableTarget::requestTarget() const {
    // An access query "a=1" gives path + "?a=1", "?a=1" gives path + "?a=1", and an empty query
    // gives the path alone.
    if (accessQuery.empty() || accessQuery[0] == '?') return entityPath + accessQuery;
    return entityPath + "?" + accessQuery;
}

bool cloudTableTarget(const Config& config, const std::string& table, const std::string& partitionKey,
                      const std::string& rowKey, CloudTableTarget& target) {
    // The target is reset first, so every false return leaves it empty and a caller cannot send
    // with leftovers from an earlier call.
    target = CloudTableTarget();
    const std::string endpoint = trim(config.getString(ConfigKey::social_net_cloud_table_endpoint));
    if (endpoint.empty()) {
        logOnce(s_saidNoEndpoint, "cloud: no table endpoint is set; nothing is sent");
        return false;
    }
    const size_t separator = endpoint.find("://");
    // An endpoint without "://" gets an empty scheme and is refused below; the scheme is lowered,
    // so "HTTPS" passes as "https".
    std::string scheme = separator == std::string::npos ? std::string() : toLower(endpoint.substr(0, separator));
    std::string suffix = separator == std::string::npos ? std::string() : endpoint.substr(separator + 3);
    while (!suffix.empty() && suffix.back() == '/') suffix.pop_back();
    // Trailing slashes are dropped first; what is left must be a bare host, with no path, query,
    // fragment, user part or blank.
    const bool plainHost = !suffix.empty() && suffix.find_first_of("/?#@ \t") == std::string::npos;
    if ((scheme != "http" && scheme != "https") || !plainHost) {
        logOnce(s_saidBadEndpoint, "cloud: the table endpoint is not an http or https host; nothing is sent");
        return false;
    }
    const std::string account = trim(config.getString(ConfigKey::social_net_cloud_account));
    // The setting's key is the prefix followed by the table name, so the save table and the debug
    // table each need their own query.
    const std::string access = config.getDeciphered(ConfigKey::social_net_cloud_sas_prefix + table);
    if (access.empty()) {
        // The table name only: the query itself is a secret.
        logOnce(s_saidNoAccess, "cloud: no access query is set for the table; nothing is sent");
        return false;
    }
    target.scheme = scheme;
    // With an account set, the host is the account, a dot and the suffix; otherwise it is the
    // suffix alone.
    target.host = account.empty() ? suffix : account + "." + suffix;
    target.entityPath = cloudEntityPath(table, partitionKey, rowKey);
    target.accessQuery = access;
    return true;
}

int sendCloudDownload(ofxHttpUtils& http, const CloudTableTarget& target, ofxHttpEventListener* listener) {
    // Only the download caps the answer at kCloudEntityLimit bytes; the upload passes no limit.
    return http.sendLibeventRequest(OFX_HTTP_GET, target.host, target.requestTarget(), makeTableHeaders(target.host, 0),
                                    std::string(), listener, target.scheme, kCloudEntityLimit);
}

int sendCloudUpload(ofxHttpUtils& http, const CloudTableTarget& target, const std::string& properties,
                    ofxHttpEventListener* listener) {
    const std::string document = makeEntityXml(target.host, target.entityPath, properties);
    return http.sendLibeventRequest(OFX_HTTP_PUT, target.host, target.requestTarget(),
                                    makeTableHeaders(target.host, document.size()), document, listener,
                                    target.scheme);
}

bool storeDownloadedSave(const CloudEntity& entity) {
    if (entity.outcome != CloudEntityOutcome::Copy) return false;
    // The time is stored before the write, so it stays stored even when the write below fails or
    // no device is present.
    if (Config* config = appConfig())
        config->setInt(ConfigKey::config_cloud_save_last_checked, static_cast<int32_t>(appNow()));
    // Decoding stops at the first "=" or foreign character; the bytes are
    // those of the characters before it.
    size_t characters = 0;
    while (characters < entity.payload.size()) {
        const char c = entity.payload[characters];
        const bool inAlphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '+' || c == '/';
        if (!inAlphabet) break;
        ++characters;
    }
    std::string bytes = base64Decode(entity.payload);
    // Three bytes come from every four characters: 4 characters keep 3 bytes, and 3 characters
    // before an "=" keep 2 (3 * 3 / 4).
    bytes.resize(characters * 3 / 4);
    Device* device = getDevice();
    AppServices* services = appServices();
    if (!device || !services) return false;
    const std::string path = services->dataPath(kDownloadedSaveFile);
    // Only a successful write reports true; the copy then waits in kDownloadedSaveFile until the
    // manager restores it.
    if (device->writeDocument(path, bytes)) return true;
    logMessage(OF_ERROR, "cloud: the downloaded copy could not be written to %s", path.c_str());
    return false;
}
