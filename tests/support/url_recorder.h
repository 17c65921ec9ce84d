// Addresses a test's window would open in a browser or another program are
// only counted, for the life of the object: nothing is started.
#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  UrlRecorder() {
    for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(scheme, this, "open");
  }
  ~UrlRecorder() override {
    for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(scheme);
  }
  int opened = 0;

 public slots:
  void open(const QUrl&) { ++opened; }

 private:
  static constexpr const char* kSchemes[] = {"http", "https", "file", "mailto"};
};
