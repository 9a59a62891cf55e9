#include "wsys/textlayer.h"

#include <algorithm>
#include <map>

namespace wsys {
namespace {

bool Overlap(const TextRun& a, const TextRun& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

}  // namespace

void TextLayer::Draw(const TextRun& run) {
    if (run.text.empty()) return;
    std::erase_if(runs_, [&](const TextRun& old) { return Overlap(old, run); });
    runs_.push_back(run);
}

void TextLayer::Erase(const Rect& rect) {
    std::erase_if(runs_, [&](const TextRun& run) { return rect.Contains(run.Centre()); });
}

void TextLayer::Invert(const Rect& rect) {
    for (TextRun& run : runs_) {
        if (rect.Contains(run.Centre())) run.inverted = !run.inverted;
    }
}

void TextLayer::KeepInside(const Rect& rect) {
    std::erase_if(runs_, [&](const TextRun& run) { return !rect.Contains(run.Centre()); });
}

std::vector<TextRow> TextLayer::Rows() const {
    std::map<int, std::vector<TextRun>> byY;
    for (const TextRun& run : runs_)
        byY[run.y].push_back(run);
    std::vector<TextRow> rows;
    for (auto& [y, runs] : byY) {
        std::sort(runs.begin(), runs.end(),
                  [](const TextRun& a, const TextRun& b) { return a.x < b.x; });
        rows.push_back(TextRow{y, std::move(runs)});
    }
    return rows;
}

}  // namespace wsys
