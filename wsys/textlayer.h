#pragma once

#include <string>
#include <vector>

#include "wsys/types.h"

// What a window shows as text: the runs drawn into it, kept in step with its pixels, so that
// tests and the automation driver can read a window as rows of text with positions.
namespace wsys {

enum class FontStyle { Normal, Strike, Underline };

struct TextRun {
    int x = 0;  // left edge of the drawn text
    int y = 0;  // top of the character cell
    int width = 0;
    int height = 0;
    std::string text;
    FontStyle font = FontStyle::Normal;
    bool grey = false;
    bool inverted = false;
    bool framed = false;  // inside a rectangle's outline (the calendar's day)

    Point Centre() const { return Point{x + width / 2, y + height / 2}; }
};

struct TextRow {
    int y = 0;
    std::vector<TextRun> runs;  // by x
};

// A run belongs to a rectangle when the centre of its cell lies inside it: erasing the rectangle
// removes the run, inverting toggles it, framing it marks the run framed (a frame drawn by
// inverting toggles the mark), and a new run replaces the runs whose centres its cell holds.
class TextLayer {
  public:
    void Draw(const TextRun& run);
    void Erase(const Rect& rect);
    void Invert(const Rect& rect);
    void Frame(const Rect& rect, bool inverting);
    // Removes the runs that do not belong to the rectangle (the window got smaller).
    void KeepInside(const Rect& rect);
    void Clear() { runs_.clear(); }
    std::vector<TextRow> Rows() const;
    const std::vector<TextRun>& Runs() const { return runs_; }

  private:
    std::vector<TextRun> runs_;
};

}  // namespace wsys
