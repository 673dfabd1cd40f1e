// TextCodec: conversions between the file layer's byte strings and QString.
#include "platform/qt/TextCodec.h"

#include <QFile>

namespace sorrelin {

std::string PathFromQt(const QString& Path) { return QFile::encodeName(Path).toStdString(); }

QString PathToQt(const std::string& Path) {
  return QFile::decodeName(QByteArray::fromStdString(Path));
}

QString TextToQt(const std::string& Text) {
  return QString::fromLocal8Bit(Text.data(), static_cast<qsizetype>(Text.size()));
}

}  // namespace sorrelin
