#pragma once
// The statistics of every build: each event of its table becomes one
// statistic on the statistics queue. Process-wide; the application binds it
// to the queue while loading.
//
// An event's parameter says what it carries, and a row that reads one sends
// nothing for another kind; a row that reads a text also takes the first of
// a list of texts, which is what layouts send. Rows that read nothing ignore
// what the event carries.

#include "core/Singleton.h"
#include "promo/IStatisticsEventListener.h"

#include <utility>
#include <vector>

class StatisticsEventListener : public IStatisticsEventListener, public Singleton<StatisticsEventListener> {
public:
    using Singleton<StatisticsEventListener>::instance;
    using Row = std::pair<const char*, Handler>;

    // The table in registration order.
    static const std::vector<Row>& rows();

protected:
    bool fillMap(std::map<std::string, Handler>& map) override;

private:
    friend class Singleton<StatisticsEventListener>;
    StatisticsEventListener() = default;
};
