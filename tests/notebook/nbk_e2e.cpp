/*
 * Picks values out of the driver's dump lines by searching for fixed marks, not by parsing, so the
 * spacing and the order of keys must match what is printed. LastWindow chooses a line, and the
 * other functions read from it. What is not found gives an empty string, an empty vector or -1.
 */
#include "tests/notebook/nbk_e2e.h"

#include <sstream>

namespace ovnb::test {

std::string LastWindow(const DriverRun& run, const std::string& className) {
    std::vector<std::string> lines = run.LinesWith("\"class\": \"" + className + "\"");
    return lines.empty() ? std::string() : lines.back();
}

std::vector<std::string> Rows(const std::string& windowLine) {
    std::vector<std::string> rows;
    const std::string rowMark = "{\"y\": ", textMark = "\"text\": \"",
                      invertedMark = "\"inverted\": ";
    // Text after the row list must not be taken for rows.
    std::size_t end = windowLine.find("], \"focus\"");
    for (std::size_t row = windowLine.find(rowMark); row < end;) {
        // A row reaches to the next row mark, or to the end of the list for the last one.
        std::size_t next = std::min(windowLine.find(rowMark, row + 1), end);
        std::string shown;
        for (std::size_t text = windowLine.find(textMark, row); text < next;
             text = windowLine.find(textMark, text + 1)) {
            std::size_t from = text + textMark.size();
            std::string run = windowLine.substr(from, windowLine.find('"', from) - from);
            bool inverted =
                windowLine.compare(windowLine.find(invertedMark, from) + invertedMark.size(), 4,
                                   "true") == 0;
            shown += inverted ? "[" + run + "]" : run;
        }
        rows.push_back(shown);
        row = next;
    }
    return rows;
}

int NumberAfter(const std::string& line, const std::string& key) {
    std::size_t at = line.find("\"" + key + "\": ");
    if (at == std::string::npos) return -1;
    // The 4 covers the two quotes, the colon and the blank around the key.
    return std::stoi(line.substr(at + key.size() + 4));
}

std::vector<int> RectOf(const std::string& windowLine) {
    std::size_t at = windowLine.find("\"rect\": [");
    std::vector<int> rect;
    if (at == std::string::npos) return rect;
    std::istringstream in(windowLine.substr(at + 9));
    int value = 0;
    char comma = 0;
    // Each number is followed by one character, a comma or the closing bracket.
    while (rect.size() < 4 && in >> value) {
        rect.push_back(value);
        in >> comma;
    }
    return rect;
}

}  // namespace ovnb::test
