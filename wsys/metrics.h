#pragma once

// System metrics. On the offscreen platform the screen is 640 x 480 unless set otherwise.
namespace wsys {

enum class Metric {
    ScreenWidth,
    ScreenHeight,
    IconWidth,
    IconHeight,
    CaptionHeight,
    MinWindowWidth,
    VScrollWidth,   // a vertical scroll bar's width
    HScrollHeight,  // a horizontal scroll bar's height
};

int GetSystemMetric(Metric metric);
// Fixes the screen size that ScreenWidth and ScreenHeight report (0, 0: the real screen).
void SetScreenSize(int width, int height);

}  // namespace wsys
