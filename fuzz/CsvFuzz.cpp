// Feeds arbitrary bytes to the CSV reader and checks what every table must
// satisfy, whatever the input.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "FuzzDevice.h"
#include "utils/CSVParser.h"

namespace {

void checkTable(const CSVParser& parser)
{
    const CSVTable* table = parser.table();
    check(table != nullptr);
    int columns = table->columnCount();
    for (int row = -1; row <= table->rowCount(); ++row) {
        int cells = table->cellCount(row);
        check(cells <= columns);
        check(cells >= 0);
        for (int column = -1; column <= cells; ++column) {
            std::string cell = parser.cell(row, column);
            if (column < 0 || column >= cells)
                check(cell.empty());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    CSVParser parser;
    parser.parse(text);
    checkTable(parser);
    const auto rows = parser.table()->rows();

    // A second parse of the same text must not see anything of the first.
    parser.parse("left,\"over");
    parser.parse(text);
    check(parser.table()->rows() == rows);

    CSVParser other(';', '\'');
    other.parse(text);
    checkTable(other);
    return 0;
}
