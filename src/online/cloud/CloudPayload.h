#pragma once
// The cloud copy of the player's progress and how it travels: the packed
// files as Base64 text cut into "d:save" properties, the keys and tables
// that locate the copy in the table store, the Atom entity of an upload, the
// request headers, the requests themselves, and the reader of a downloaded
// entity (or of the Steam cloud file, which holds the same properties). The
// cloud manager decides when each runs; these functions hold no state.

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

class Config;
class ofxHttpEventListener;
class ofxHttpUtils;
class TiXmlElement;

// Opened elements of the main games, the quest episodes and the puzzle
// episodes. -1 in the first count: the cloud was not asked; 0: it holds no
// copy.
struct CloudProgress {
    int32_t main = -1;
    int32_t quests = -1;
    int32_t puzzles = -1;
};

// --- Payload ---

// Characters of the payload text per "d:save" property.
inline constexpr size_t kCloudSaveSliceLength = 30720;
// The file the table service refuses an entity above.
inline constexpr size_t kCloudEntityLimit = 1048576;
// Where a downloaded copy waits until the player lets it replace the saves.
inline constexpr char kDownloadedSaveFile[] = "save_downloaded.zip";

// The names in the player's writable folder once every save handed to the
// writer has landed, in listing order (folders left out); empty without a
// device or services.
std::vector<std::string> listCloudSaveFolder();
// The listed files the archive packs (".xml" and ".json", ".txt" only with
// includeText) zipped by the application and Base64-encoded; "" when nothing
// could be packed or no application runs.
std::string packCloudSave(const std::vector<std::string>& names, bool includeText);
// The payload cut into "<d:save>", "<d:save1>", ... properties of
// kCloudSaveSliceLength characters; "" for an empty payload.
std::string makeSaveProperties(const std::string& payload);

// --- Keys and tables ---

// The player's id on the social network gives the row key (all of it) and
// the partition key (its last character); both stay empty without a
// connected network that knows the id.
void cloudKeysFromSocialId(std::string& rowKey, std::string& partitionKey);
// The debug upload's keys: the device identifier and its first character.
void cloudKeysFromDevice(std::string& rowKey, std::string& partitionKey);
// The game id, except that the first edition's planet variant shares the
// first edition's tables.
std::string cloudTablePrefix(const std::string& gameId);
std::string cloudSaveTable(const std::string& gameId);
std::string cloudDebugTable(const std::string& gameId);

// --- Entity ---

// The key properties, the fixed time stamp and the application version.
std::string makeEntityKeysXml(const std::string& partitionKey, const std::string& rowKey);
// Keys, the three counts, the save properties and the device description:
// the body of an upload and of the Steam cloud file.
std::string makeSaveEntityProperties(const std::string& partitionKey, const std::string& rowKey,
                                     const CloudProgress& progress, const std::string& saveProperties);
// Keys, the device identifier and the save properties (text files included).
std::string makeDebugEntityProperties(const std::string& partitionKey, const std::string& rowKey,
                                      const std::string& saveProperties);
// "/Table(PartitionKey='..',RowKey='..')": quotes inside a key are doubled
// and each key is percent-encoded, so no key can leave its place.
std::string cloudEntityPath(const std::string& table, const std::string& partitionKey, const std::string& rowKey);
// The Atom document of an upload; the id names the entity at the table host.
std::string makeEntityXml(const std::string& tableHost, const std::string& entityPath,
                          const std::string& properties);

// --- Requests ---

// The headers of every table request, in byte order of their names; a
// Content-Length only for a body (contentLength above 0).
std::map<std::string, std::string> makeTableHeaders(const std::string& tableHost, size_t contentLength);
// "Thu, 01 Jan 1970 00:00:00 GMT" for the instant, in English whatever the
// locale.
std::string httpDate(std::time_t when);
std::string httpDate();

// Where one entity is asked for: scheme and host of the table service, the
// entity path and the access query the service signed for the table.
struct CloudTableTarget {
    std::string scheme;
    std::string host;
    std::string entityPath;
    std::string accessQuery;
    // The entity path followed by the access query ("?" put between them
    // when the stored query lacks it).
    std::string requestTarget() const;
};
// From the settings: the endpoint "social_net_cloud_table_endpoint"
// (scheme and domain suffix; the account name "social_net_cloud_account",
// when set, is put before the suffix) and the deciphered access query of the
// table. False, and one log line per missing setting, when either is empty
// or the endpoint is not an http or https address: nothing may be sent then.
bool cloudTableTarget(const Config& config, const std::string& table, const std::string& partitionKey,
                      const std::string& rowKey, CloudTableTarget& target);
// GET of the entity; PUT (insert or replace) of the entity document. The
// answer goes to the listener on the HTTP worker thread (none is allowed).
// The client's start code: 0 when the request went out.
int sendCloudDownload(ofxHttpUtils& http, const CloudTableTarget& target, ofxHttpEventListener* listener);
int sendCloudUpload(ofxHttpUtils& http, const CloudTableTarget& target, const std::string& properties,
                    ofxHttpEventListener* listener);

// --- Reading a downloaded copy ---

enum class CloudEntityOutcome {
    Copy,       // the counts and the payload were read
    NoCopy,     // a readable entity without "d:save": as if the cloud had none
    ParseError, // not an entity, no progress, progress 0 or an empty payload
    Damaged     // a count no game wrote (no leading digit, past 2147483647)
};

struct CloudEntity {
    CloudEntityOutcome outcome = CloudEntityOutcome::ParseError;
    CloudProgress progress;
    // The joined Base64 text of the "d:save" properties.
    std::string payload;
};

// Reads the answer of a download or the Steam cloud file: the first element
// of the document (whatever its name), its "content", its "m:properties".
CloudEntity readCloudEntity(const std::string& text);
// "d:save" followed by "d:save1", "d:save2", ... up to the first one missing
// or without text.
std::string joinSaveProperties(const TiXmlElement* properties, const TiXmlElement* save);
// For a copy: stores the time under "config_cloud_save_last_checked" and
// writes the decoded payload as kDownloadedSaveFile into the player's folder
// (atomically, through the device). False when it could not be written.
// On the main thread: an answer read on the HTTP worker is handed over
// through the main-thread queue first.
bool storeDownloadedSave(const CloudEntity& entity);
