#pragma once

#include <QApplication>
#include <QFile>
#include <QString>
#include <string>

// The window's boxes carry the program's name as their title.
inline QString WindowTitle() {
  return QApplication::applicationName();
}

// A path as the system names it (file-name bytes), as the window shows it.
inline QString ShownName(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}
