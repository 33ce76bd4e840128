#pragma once
// The records of a reaction: its two sides (sorted multisets of element
// names), the parameter changes it makes and the time-stamped reaction record
// that reaction tables, done lists and save files hold. Value types; every
// table keys reactions by their source, so the first reaction read for a pair
// of inputs is the one that stays.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "utils/StringTriple.h"

// A sorted multiset of element names (byte order; a name may repeat, so
// Water + Water is a valid side).
class ReactionInfoBase {
public:
    ReactionInfoBase() = default;
    ReactionInfoBase(std::initializer_list<std::string> names);
    virtual ~ReactionInfoBase() = default;

    // Inserts keeping the order; an equal name goes after its equals.
    void add(const std::string& name);
    // Removes every occurrence of the name.
    void removeAll(const std::string& name);
    void clear() { m_names.clear(); }

    const std::vector<std::string>& names() const { return m_names; }
    size_t size() const { return m_names.size(); }
    bool empty() const { return m_names.empty(); }
    size_t count(const std::string& name) const;
    bool contains(const std::string& name) const { return count(name) > 0; }

    // The names in order joined by "," without blanks ("Fire,Water").
    std::string toString() const;

    // Name-by-name comparison; a prefix sorts first.
    bool sameNames(const ReactionInfoBase& other) const { return m_names == other.m_names; }
    bool namesBefore(const ReactionInfoBase& other) const { return m_names < other.m_names; }

protected:
    std::vector<std::string> m_names;
};

// The inputs of a reaction: the key of every reaction table.
class ReactionSource : public ReactionInfoBase {
public:
    using ReactionInfoBase::ReactionInfoBase;

    bool operator==(const ReactionSource& other) const { return sameNames(other); }
    bool operator!=(const ReactionSource& other) const { return !sameNames(other); }
    bool operator<(const ReactionSource& other) const { return namesBefore(other); }
};

// The outputs of a reaction, with a flag per name (unused by the reaction
// files) and the result conditions in reading order. A condition is
// (kind, argument, guarded result element).
class ReactionResult : public ReactionInfoBase {
public:
    using ReactionInfoBase::ReactionInfoBase;

    // The stored flag, false for a name without one.
    bool resultFlag(const std::string& name) const;
    void setResultFlag(const std::string& name, bool flag) { m_flags[name] = flag; }
    const std::map<std::string, bool>& resultFlags() const { return m_flags; }

    void addCondition(const StringTriple& condition) { m_conditions.push_back(condition); }
    const std::vector<StringTriple>& conditions() const { return m_conditions; }
    // A copy of the first condition guarding the element; three empty texts
    // when none does.
    StringTriple findCondition(const std::string& element) const;

private:
    std::map<std::string, bool> m_flags;
    std::vector<StringTriple> m_conditions;
};

// One change of a reaction parameter: "$heat=+3" is (heat, +, 3). Only the
// operators "+" and "-" count when parameters are summed; the value is kept
// as text.
struct ReactionParamChange {
    ReactionParamChange() = default;
    ReactionParamChange(const std::string& changeName, const std::string& changeOp, const std::string& changeValue)
        : name(changeName), op(changeOp), value(changeValue) {}

    bool operator==(const ReactionParamChange& other) const
    {
        return name == other.name && op == other.op && value == other.value;
    }

    std::string name;
    std::string op; // at most one character
    std::string value;
};

// A signed 64-bit time stamp (seconds since 1970), 0 until set.
class TimeHolder {
public:
    virtual ~TimeHolder() = default;
    virtual int64_t setTime(int64_t time)
    {
        m_time = time;
        return m_time;
    }
    virtual int64_t getTime() const { return m_time; }
    virtual std::string toString() const { return std::string(); }

protected:
    int64_t m_time = 0;
};

// A reaction: source, result and parameter changes, with the time at which the
// game performed it (0 as read from a reaction file).
class LogicReactionInfo : public TimeHolder {
public:
    LogicReactionInfo() = default;
    explicit LogicReactionInfo(const ReactionSource& reactionSource);
    LogicReactionInfo(const ReactionSource& reactionSource, const ReactionResult& reactionResult,
                      const std::vector<ReactionParamChange>& changes);
    // Copies from derived records too; the time comes through getTime.
    LogicReactionInfo(const LogicReactionInfo& other);
    LogicReactionInfo& operator=(const LogicReactionInfo& other);
    ~LogicReactionInfo() override = default;

    // "Fire,Water = Steam".
    std::string toString() const override;
    std::vector<ReactionParamChange> getParamChanges() const { return paramChanges; }

    ReactionSource source;
    ReactionResult result;
    std::vector<ReactionParamChange> paramChanges;
};

// Orders reaction records by source and lets a table be searched by a bare
// ReactionSource.
struct ReactionSourceOrder {
    using is_transparent = void;
    bool operator()(const LogicReactionInfo& a, const LogicReactionInfo& b) const { return a.source < b.source; }
    bool operator()(const LogicReactionInfo& a, const ReactionSource& b) const { return a.source < b; }
    bool operator()(const ReactionSource& a, const LogicReactionInfo& b) const { return a < b.source; }
};

// The reactions of an episode keyed by source; inserting a reaction whose
// source is already there leaves the table unchanged.
using ReactionTable = std::set<LogicReactionInfo, ReactionSourceOrder>;

// "-? Cloud" for the element Steam gives (-?, Cloud, Steam): the kind is the
// text before the first blank and the argument the rest; a text without a
// blank gives an empty kind and argument.
StringTriple parseResultCondition(const std::string& text, const std::string& element);
