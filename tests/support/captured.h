#pragma once

#include <cstdio>
#include <string>

namespace ov::test {

// What was written to a temporary file standing for an output stream; closes it.
inline std::string TakeContents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

}  // namespace ov::test
