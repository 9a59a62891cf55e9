// A bare Qt window, as wide as the screen and three quarters as high, as the scheduler's main
// window opens: what any Qt program pays to show its first window, for bench/first_paint.py.
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    if (argc > 1) {
        const std::string_view option = argv[1];
        const bool help = option == "-h" || option == "--help";
        std::fputs("usage: bare_window\nShows an empty window until it is closed.\n",
                   help ? stdout : stderr);
        return help ? 0 : 2;
    }
    QApplication application(argc, argv);
    QWidget window;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.setGeometry(0, 0, screen.width(), screen.height() * 3 / 4);
    window.show();
    return application.exec();
}
