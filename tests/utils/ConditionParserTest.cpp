#include "utils/ConditionParser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Answers $a with 5 and $b with Yes, a few more for the tests below, and
// returns unknown words unchanged; remembers every word it was asked for.
class TableResolver : public SymbolResolver {
public:
    std::string resolve(const std::string& word) override {
        asked.push_back(word);
        auto it = values.find(word);
        return it == values.end() ? word : it->second;
    }
    std::map<std::string, std::string> values{
        {"$a", "5"}, {"$b", "Yes"}, {"$big", "2000000000"}, {"$neg", "-2000000000"},
        {"$store", "WIN"}, {"$platform", "Linux"}, {"$type", "paid"}, {"$empty", ""}};
    std::vector<std::string> asked;
};

bool eval(ConditionParser& parser, const std::string& text) {
    parser.text = text;
    parser.position = 0;
    return parser.evaluate();
}

struct Case {
    const char* text;
    bool expected;
};

void checkAll(ConditionParser& parser, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("<") + c.text + ">");
        EXPECT_EQ(eval(parser, c.text), c.expected);
    }
}

} // namespace

TEST(ConditionParser, ComparisonOperators) {
    TableResolver resolver;
    ConditionParser parser(&resolver);
    checkAll(parser, {
        {"$a == 5", true},
        {"$a = 05", false},   // equality compares text
        {"$a >= 05", true},   // ordering compares numbers
        {"$a != 6", true},
        {"$a != 5", false},
        {"$b == yes", true},  // both sides lower-cased
        {"$b == YES", true},
        {"$b @ es", true},
        {"$b !@ es", false},
        {"$b !@ no", true},
        {"$b @ $empty", true}, // the empty text occurs everywhere
        {"$a > 10", false},
        {"$a < 10", true},
        {"10 > 9", true},
        {"10 > 9a", false},   // byte-wise: '1' sorts before '9'
        {"abc < abd", true},
        {"abc <= abc", true},
        {"$a > 4x", true},
        {"-3 < -2", true},
        {"$empty < 1", true}, // the empty word reads as 0
        {"\xC3\xA9 > z", true}, // bytes compare unsigned
        {"$a === 5", false},  // unknown operator
        {"$a", false},        // missing operator
        {"$a ==", false},     // missing right operand compares with the empty word
        {"", false},
        {"$a==5", false},     // one word, no operator
    });
}

TEST(ConditionParser, NumbersCompareByValueNotByTheirDifference) {
    TableResolver resolver;
    ConditionParser parser(&resolver);
    checkAll(parser, {
        {"2000000000 > -2000000000", true},
        {"$big > $neg", true},
        {"$neg < $big", true},
        {"-2147483648 < 2147483647", true},
        {"2147483647 > -2147483648", true},
        // Beyond 32 bits values saturate, as the data's conversion does.
        {"99999999999 == 99999999999", true},
        {"99999999999 > 2147483647", false},
        {"99999999999 >= 2147483647", true},
    });
}

TEST(ConditionParser, OperatorsPrecedenceAndParentheses) {
    TableResolver resolver;
    ConditionParser parser(&resolver);
    checkAll(parser, {
        {"!$a == 5", false},
        {"! ( $a == 5 )", false},
        {"!!$a == 5", true},
        {"$a == 5 | $b == no * $b == yes", true},   // and binds tighter
        {"$a == 6 * $b == yes | $a == 5", true},
        {"$a == 5 * $b == no | $a == 6", false},
        {"( $a == 5 | $b == no ) * $b == no", false},
        {"$a == 6 | $a == 6 | $a == 5", true},
        {"\t$a == 5\n*\r$b == yes ", true},
        {"( $a == 5", false},        // unclosed
        {"( ( $a == 5 )", false},
        {"$a == 5 )", true},         // a stray ")" ends the expression
        {"$a == 5 junk", true},      // so does a word that is no operator
        {"$a == 5 *", false},        // a dangling operator adds a false term
        {"$a == 5 |", true},
        {"($a == 5)", true},         // ")" ends a word, "(" opens a term
        {"($store @ WIN | $platform @ WP10)  * ($type == f2p | $type == paid)", true},
        {"($store @ MAC | $platform @ WP10)  * ($type == f2p | $type == paid)", false},
        {"($store @ WIN | $platform @ WP10)  * ($type == f2p | $type == lite)", false},
    });
}

TEST(ConditionParser, SaysWhenTheTextDidNotParse) {
    ConditionParser parser;
    const struct {
        std::string text;
        bool failed;
    } cases[] = {
        {"( a == a", true},
        {"! ( ( a == a )", true},
        {std::string(ConditionParser::kMaxDepth + 1, '!') + "a == a", true},
        {"( a == a )", false},
        {"a == b", false},         // false, but well formed
        {"a == a )", false},       // a stray ")" only ends the text
        {"", false},
    };
    for (const auto& c : cases) {
        eval(parser, c.text);
        EXPECT_EQ(parser.failed(), c.failed) << c.text.substr(0, 20);
    }
}

TEST(ConditionParser, EveryTermIsEvaluatedAndEverySymbolResolved) {
    TableResolver resolver;
    ConditionParser parser(&resolver);
    EXPECT_TRUE(eval(parser, "$a == 5 | $b == $c * $store != x"));
    EXPECT_EQ(resolver.asked, (std::vector<std::string>{"$a", "$b", "$c", "$store"}));
}

TEST(ConditionParser, WithoutResolverSymbolsStayAsWritten) {
    ConditionParser parser;
    checkAll(parser, {
        {"$a == $a", true},
        {"$a == 5", false},
        {"$A == $a", true},
    });
}

TEST(ConditionParser, EvaluatesFromThePositionAndCanBeReused) {
    TableResolver resolver;
    ConditionParser parser(&resolver);
    parser.text = "garbage $a == 5";
    parser.position = 8;
    EXPECT_TRUE(parser.evaluate());
    parser.position = 1000; // past the end reads as the empty text
    EXPECT_FALSE(parser.evaluate());
    // An unclosed parenthesis leaves nothing behind for the next evaluation.
    EXPECT_FALSE(eval(parser, "( ( ( $a == 5"));
    EXPECT_TRUE(eval(parser, "$a == 6 | $a == 5"));
}

TEST(ConditionParser, NestingBeyondTheLimitIsFalseWithoutOverflowingTheStack) {
    ConditionParser parser;
    const int limit = ConditionParser::kMaxDepth;
    auto nested = [](int depth) {
        return std::string(depth, '(') + " a == a " + std::string(depth, ')');
    };
    EXPECT_TRUE(eval(parser, nested(limit)));
    EXPECT_FALSE(eval(parser, nested(limit + 1)));
    EXPECT_TRUE(eval(parser, std::string(limit, '!') + "a == a"));     // even count
    EXPECT_FALSE(eval(parser, std::string(limit + 2, '!') + "a == a"));
    EXPECT_FALSE(eval(parser, std::string(1000000, '(') + "a == a"));
    EXPECT_FALSE(eval(parser, std::string(1000000, '!') + "a == a"));
    // Depth counts open levels, not their total: many shallow groups are fine.
    std::string flat = "( a == a )";
    for (int i = 0; i < 200; ++i)
        flat += " * ( a == a )";
    EXPECT_TRUE(eval(parser, flat));
}
