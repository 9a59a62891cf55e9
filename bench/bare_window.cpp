// A bare Qt window, as wide as the screen and three quarters as high, as the scheduler's main
// window opens: what any Qt program pays to show its first window, for bench/first_paint.py.
#include <QApplication>
#include <QScreen>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.setGeometry(0, 0, screen.width(), screen.height() * 3 / 4);
    window.show();
    return application.exec();
}
