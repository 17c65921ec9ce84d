// The smallest Qt Widgets program with a window of the calculator's size,
// the yardstick of bench_process_start: it ends after its first painted
// frame, as oeecalc does with OEECALC_QUIT_AFTER_FIRST_PAINT.
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

class Window : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Window w;
  w.resize(1236, 682);
  w.show();
  return app.exec();
}
