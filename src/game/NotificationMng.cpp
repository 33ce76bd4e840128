/*
 * Keeps the notification log in memory and mirrors it to its save file. Every adding or marking
 * method ends in save, which rebuilds the whole XML document from the records and hands its text
 * to saveDocument. load rebuilds the records from the file, with makeRecord picking the subclass
 * from each element name. holdBackPopups runs after additions so that no more than kMaxPending
 * unshown records stay pending. The constructor loads, the destructor saves, and reload loads
 * again.
 */
#include "game/NotificationMng.h"

#include <tinyxml.h>

#include "core/AppServices.h"
#include "core/BackgroundWriter.h"
#include "core/DamagedFile.h"
#include "core/Device.h"
#include "utils/ofLog.h"
#include "utils/XmlHelpers.h"

const char* const NotificationMng::kSaveFile = "notifications_save.xml";

namespace {

std::unique_ptr<NotificationInfo> makeRecord(const std::string& name)
{
    if (name == "Notification")
        return std::make_unique<NotificationInfo>();
    if (name == "Notification2")
        return std::make_unique<NotificationInfo2>();
    if (name == "Notification3")
        return std::make_unique<NotificationInfo3>();
    if (name == "Notification4")
        return std::make_unique<NotificationInfo4>();
    // Unknown element names give null, and load skips them.
    return nullptr;
}

} // namespace

NotificationMng::NotificationMng()
{
    IReload::registerReloadable(this);
    load();
}

NotificationMng::~NotificationMng()
{
    IReload::unregisterReloadable(this);
    save();
}

void NotificationMng::addNotification(NotificationInfo* info)
{
    if (!info)
        return;
    // Pushing a pointer the log already holds would give it two owners; this search stops that.
    for (const auto& record : m_notifications) {
        if (record.get() == info)
            return;
    }
    // The log takes ownership here; the caller must not delete the record afterwards.
    m_notifications.emplace_back(info);
    ++m_newInLogCount;
    holdBackPopups();
    save();
}

void NotificationMng::addNotifications(std::vector<std::unique_ptr<NotificationInfo>> infos)
{
    bool added = false;
    for (std::unique_ptr<NotificationInfo>& info : infos) {
        if (!info)
            continue;
        m_notifications.push_back(std::move(info));
        ++m_newInLogCount;
        added = true;
    }
    if (!added)
        return;
    // The pass only ever marks records shown, and never one up to the last
    // pending one it counts: one pass after all the additions marks what a
    // pass after each of them would have.
    holdBackPopups();
    save();
}

void NotificationMng::holdBackPopups()
{
    int pending = 0;
    for (const auto& record : m_notifications) {
        // Example with shown flags no, yes, no, no, no: records 0, 2 and 3 bring pending to 3, so
        // record 4 is marked shown. Records after the limit are marked whatever their flag was.
        if (pending < kMaxPending) {
            if (!record->shown)
                ++pending;
        } else {
            record->shown = true;
        }
    }
}

NotificationInfo* NotificationMng::findFirstUnshown() const
{
    for (const auto& record : m_notifications) {
        if (!record->shown)
            return record.get();
    }
    return nullptr;
}

void NotificationMng::markShown(NotificationInfo* info)
{
    for (const auto& record : m_notifications) {
        if (record.get() == info) {
            record->shown = true;
            save();
            return;
        }
    }
}

std::string NotificationMng::savePath() const
{
    AppServices* services = appServices();
    return services ? services->dataPath(kSaveFile) : std::string();
}

bool NotificationMng::save()
{
    std::string path = savePath();
    // Without a device or a data path nothing is written and the answer is false.
    if (!getDevice() || path.empty())
        return false;

    // The log is short: its text is the snapshot.
    TiXmlDocument document;
    TiXmlElement* root = xmlAddElement(&document, "Notifications");
    xmlAddIntText(xmlAddElement(root, "NewInLogCount"), m_newInLogCount);
    for (const auto& record : m_notifications)
        record->save(xmlAddElement(root, record->xmlName()));

    // A later failure is logged by the writer; the next change writes the
    // whole log again.
    auto failed = std::make_shared<bool>(false);
    // The flag is shared because the callback may run later; the answer only reflects a failure
    // reported before saveDocument returns.
    saveDocument(path, xmlPrintDocument(document), [failed] { *failed = true; });
    return !*failed;
}

void NotificationMng::load()
{
    clear();
    Device* device = getDevice();
    std::string path = savePath();
    std::string text;
    if (!device || path.empty() || !readSavedDocument(path, text))
        return;

    TiXmlDocument document;
    if (!xmlParseText(&document, text) || !document.RootElement()) {
        // When the damaged file was set aside, the empty log is written under the save name,
        // keeping the current new-count.
        if (setAsideDamagedFile(path, text, "Notification log", "does not parse", "the log starts empty"))
            save();
        return;
    }
    for (const TiXmlElement* child = document.RootElement()->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == "NewInLogCount") {
            // The count may sit anywhere among the records; if it appears twice, the later one
            // wins.
            m_newInLogCount = xmlGetTextInt(child, 0);
            continue;
        }
        std::unique_ptr<NotificationInfo> record = makeRecord(child->ValueStr());
        if (!record)
            continue;
        // The load result is ignored; with a non-null child it is always true.
        record->load(child);
        m_notifications.push_back(std::move(record));
    }
}

void NotificationMng::clear()
{
    m_notifications.clear();
}
