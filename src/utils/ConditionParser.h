#pragma once
// Evaluator of the short boolean expressions that data and layout files use
// ("unlocked_if", "create_if", "show_if"): comparisons of words joined by "*"
// (and) and "|" (or), with "!" and parentheses. Words that begin with "$" are
// answered by a caller-given SymbolResolver. One parser is used by one thread
// at a time; it may be given another text and evaluated again.

#include <cstddef>
#include <deque>
#include <exception>
#include <string>

// Answers "$" words for the evaluator. Gets the whole word, "$" included.
class SymbolResolver {
public:
    virtual ~SymbolResolver() = default;
    virtual std::string resolve(const std::string& word) = 0;
};

// Raised for an unclosed parenthesis; never leaves ConditionParser::evaluate.
class ParserException : public std::exception {
public:
    const char* what() const noexcept override { return "unclosed parenthesis"; }
};

class ConditionParser {
public:
    // Deeper nesting of "(" and "!" makes the whole expression false: the
    // expressions come from data files and server settings, and the evaluator
    // recurses once per level.
    static constexpr int kMaxDepth = 64;

    // The resolver is not owned; without one "$" words stay as written.
    explicit ConditionParser(SymbolResolver* resolver = nullptr);
    ~ConditionParser();

    // Set the text and the position (usually 0), then evaluate: the value of
    // the expression from the position on. What follows the first term that
    // is not followed by an operator is ignored.
    std::string text;
    size_t position = 0;

    bool evaluate();
    // Whether the last evaluate stopped at a syntax error (an unclosed
    // parenthesis, or nesting beyond kMaxDepth), which made it false; the
    // caller decides whether that deserves a log line.
    bool failed() const { return m_failed; }

private:
    enum Operator { kNone = 0, kAnd = 1, kOr = 2 };
    struct StackEntry {
        Operator op;
        int precedence;
        bool value;
    };

    bool evaluateLevel();
    bool evaluateTerm();
    bool evaluateComparison();
    void readOperator(Operator& op, int& precedence);
    std::string readWord();
    void skipWhiteSpace();

    SymbolResolver* m_resolver;
    std::deque<StackEntry> m_stack; // shared by every nesting level of one evaluation
    int m_depth = 0;
    bool m_tooDeep = false;
    bool m_failed = false;
};
