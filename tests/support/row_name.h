#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace ov::test {

// A table row's description as a GoogleTest name: its words run together, each capitalised
// ("today's past fixed event" -> "TodaysPastFixedEvent").
inline std::string RowName(std::string_view description) {
    std::string name;
    bool wordStart = true;
    for (const char c : description) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\'') continue;
        if (!std::isalnum(byte)) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(byte)) : c;
        wordStart = false;
    }
    return name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for rows that carry a `name`.
struct NamedRow {
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return RowName(info.param.name);
    }
};

}  // namespace ov::test
