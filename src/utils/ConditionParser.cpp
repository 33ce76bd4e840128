/*
 * Evaluates the expression from position on. evaluateLevel reads terms and "*" or "|" operators on
 * a precedence stack, folding it whenever the next operator binds no tighter than the top one.
 * evaluateTerm recurses for "!" and "(", and evaluateComparison reads three words. Syntax errors
 * are thrown as ParserException and caught inside evaluateLevel, so evaluate only returns a value.
 */
#include "utils/ConditionParser.h"

#include "utils/StringUtils.h"

#include <cstdint>

namespace {

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Two numbers (each the whole word, the empty word as 0, saturating at 32
// bits) compare by value, not by their difference, which overflows for large
// values of opposite sign; anything else compares byte-wise (std::string
// orders its bytes as unsigned char).
int compareWords(const std::string& left, const std::string& right) {
    bool leftIsNumber = false;
    bool rightIsNumber = false;
    const int32_t l = parseInt(left, leftIsNumber);
    const int32_t r = parseInt(right, rightIsNumber);
    if (leftIsNumber && rightIsNumber)
        return (l > r) - (l < r);
    return left.compare(right);
}

} // namespace

ConditionParser::ConditionParser(SymbolResolver* resolver) : m_resolver(resolver) {}

ConditionParser::~ConditionParser() = default;

bool ConditionParser::evaluate() {
    m_stack.clear();
    m_depth = 0;
    m_tooDeep = false;
    m_failed = false;
    const bool value = evaluateLevel();
    m_stack.clear();
    // A too-deep throw is caught by the innermost level. The levels around it may still find their
    // closing parentheses and go on, so the flag is checked here as well.
    return value && !m_tooDeep;
}

bool ConditionParser::evaluateLevel() {
    const size_t base = m_stack.size();
    // This sentinel of precedence 0 marks the bottom of the level; only a missing operator reaches
    // it and ends the level. For terms T, F, T in "T * F | T": "*" pushes (and, T); "|" folds T
    // and F to F and pushes (or, F); the end folds F or T to T. Folding on equal precedence
    // evaluates left to right.
    m_stack.push_back({kNone, 0, false});
    try {
        for (;;) {
            // Every term is evaluated, so every symbol in the text is resolved.
            bool value = evaluateTerm();
            Operator op = kNone;
            int precedence = 0;
            readOperator(op, precedence);
            while (precedence <= m_stack.back().precedence) {
                if (m_stack.size() == base + 1) {
                    m_stack.pop_back();
                    return value;
                }
                const StackEntry& top = m_stack.back();
                value = top.op == kAnd ? (top.value && value) : (top.value || value);
                m_stack.pop_back();
            }
            m_stack.push_back({op, precedence, value});
        }
    } catch (const ParserException&) {
        // The enclosing levels stop at the same unclosed parenthesis, so the
        // whole expression comes out false.
        m_failed = true;
        // Only this level's entries are dropped; the entries below base belong to the enclosing
        // levels.
        m_stack.resize(base);
        return false;
    }
}

bool ConditionParser::evaluateTerm() {
    struct Level {
        explicit Level(ConditionParser& p) : parser(p) {
            if (++parser.m_depth > kMaxDepth) {
                parser.m_tooDeep = true;
                // The count is undone here because the destructor does not run when the
                // constructor throws.
                --parser.m_depth;
                throw ParserException();
            }
        }
        ~Level() { --parser.m_depth; }
        ConditionParser& parser;
    };

    skipWhiteSpace();
    if (position < text.size() && text[position] == '!') {
        Level level(*this);
        ++position;
        return !evaluateTerm();
    }
    if (position < text.size() && text[position] == '(') {
        Level level(*this);
        ++position;
        const bool value = evaluateLevel();
        skipWhiteSpace();
        if (position < text.size() && text[position] == ')') {
            ++position;
            return value;
        }
        throw ParserException();
    }
    return evaluateComparison();
}

bool ConditionParser::evaluateComparison() {
    skipWhiteSpace();
    // The three parts must be separated by blanks. "a==b" is read as one word, the operator as "",
    // and the comparison is false.
    const std::string left = toLower(readWord());
    const std::string op = readWord();
    const std::string right = toLower(readWord());

    if (op == "==" || op == "=")
        return left == right;
    if (op == "!=")
        return left != right;
    // Containment: an empty right word is found in any left word.
    if (op == "@")
        return left.find(right) != std::string::npos;
    if (op == "!@")
        return left.find(right) == std::string::npos;
    // "10" > "9" holds because both are compared as numbers, although byte-wise "10" sorts first.
    if (op == ">")
        return compareWords(left, right) > 0;
    if (op == "<")
        return compareWords(left, right) < 0;
    if (op == ">=")
        return compareWords(left, right) >= 0;
    if (op == "<=")
        return compareWords(left, right) <= 0;
    return false;
}

void ConditionParser::readOperator(Operator& op, int& precedence) {
    skipWhiteSpace();
    op = kNone;
    precedence = 0;
    if (position >= text.size())
        return;
    // Any other byte leaves precedence 0, which ends the current level. The rest of the text is
    // then ignored, or ")" is required when inside parentheses.
    if (text[position] == '*') {
        op = kAnd;
        precedence = 2;
        ++position;
    } else if (text[position] == '|') {
        op = kOr;
        precedence = 1;
        ++position;
    }
}

std::string ConditionParser::readWord() {
    const size_t start = position < text.size() ? position : text.size();
    size_t end = start;
    // A word also ends at ")", so "(a = b)" closes without a blank before the parenthesis.
    while (end < text.size() && !isWhiteSpace(text[end]) && text[end] != ')')
        ++end;
    std::string word = text.substr(start, end - start);
    position = end;
    skipWhiteSpace();
    // The resolver's answer is not split again, so blanks in it stay part of the word.
    if (m_resolver && !word.empty() && word[0] == '$')
        word = m_resolver->resolve(word);
    return word;
}

void ConditionParser::skipWhiteSpace() {
    while (position < text.size() && isWhiteSpace(text[position]))
        ++position;
}
