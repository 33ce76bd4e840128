/*
 * Implements the reaction records. Each side keeps its names sorted in a vector, so add, count and
 * removeAll use binary search. A result also carries per-name flags and conditions in reading
 * order. The reaction record's copy operations take the time through getTime rather than reading
 * the field directly.
 */
#include "game/ReactionInfo.h"

#include <algorithm>

ReactionInfoBase::ReactionInfoBase(std::initializer_list<std::string> names)
{
    for (const std::string& name : names)
        add(name);
}

void ReactionInfoBase::add(const std::string& name)
{
    // upper_bound places an equal name after its equals: adding Water to Fire, Water gives Fire,
    // Water, Water.
    m_names.insert(std::upper_bound(m_names.begin(), m_names.end(), name), name);
}

void ReactionInfoBase::removeAll(const std::string& name)
{
    // equal_range spans every copy of the name, so removing Water from Air, Water, Water leaves
    // just Air.
    auto range = std::equal_range(m_names.begin(), m_names.end(), name);
    m_names.erase(range.first, range.second);
}

size_t ReactionInfoBase::count(const std::string& name) const
{
    auto range = std::equal_range(m_names.begin(), m_names.end(), name);
    return static_cast<size_t>(range.second - range.first);
}

std::string ReactionInfoBase::toString() const
{
    std::string text;
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (i)
            text += ',';
        text += m_names[i];
    }
    return text;
}

bool ReactionResult::resultFlag(const std::string& name) const
{
    auto it = m_flags.find(name);
    return it != m_flags.end() && it->second;
}

StringTriple ReactionResult::findCondition(const std::string& element) const
{
    for (const StringTriple& condition : m_conditions) {
        // A linear scan in reading order, so the first condition for the element wins.
        if (condition.third == element)
            return condition;
    }
    return StringTriple();
}

LogicReactionInfo::LogicReactionInfo(const ReactionSource& reactionSource) : source(reactionSource) {}

LogicReactionInfo::LogicReactionInfo(const ReactionSource& reactionSource, const ReactionResult& reactionResult,
                                     const std::vector<ReactionParamChange>& changes)
    : source(reactionSource), result(reactionResult), paramChanges(changes)
{
}

LogicReactionInfo::LogicReactionInfo(const LogicReactionInfo& other)
    : TimeHolder(), source(other.source), result(other.result), paramChanges(other.paramChanges)
{
    // The base is default-constructed, and the time comes through the virtual getTime, so a
    // derived record's override supplies it.
    m_time = other.getTime();
}

LogicReactionInfo& LogicReactionInfo::operator=(const LogicReactionInfo& other)
{
    if (this != &other) {
        m_time = other.getTime();
        source = other.source;
        result = other.result;
        paramChanges = other.paramChanges;
    }
    return *this;
}

std::string LogicReactionInfo::toString() const
{
    return source.toString() + " = " + result.toString();
}

StringTriple parseResultCondition(const std::string& text, const std::string& element)
{
    // Only the first blank splits: "-? Dark Cloud" gives the kind -? and the argument "Dark
    // Cloud".
    size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return StringTriple(std::string(), std::string(), element);
    return StringTriple(text.substr(0, blank), text.substr(blank + 1), element);
}
