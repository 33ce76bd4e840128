#pragma once
// The statistics of the free build variant only: the first few discovered
// elements. Binds nothing in any other variant.

#include "core/Singleton.h"
#include "promo/IStatisticsEventListener.h"

class StatisticsFreeEventListener : public IStatisticsEventListener,
                                    public Singleton<StatisticsFreeEventListener> {
public:
    using Singleton<StatisticsFreeEventListener>::instance;

protected:
    bool fillMap(std::map<std::string, Handler>& map) override;

private:
    friend class Singleton<StatisticsFreeEventListener>;
    StatisticsFreeEventListener() = default;
};
