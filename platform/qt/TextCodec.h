// TextCodec: the one place where the conversion's byte strings meet Qt's strings. Paths and log
// lines are bytes in the local 8-bit encoding (UTF-8 on today's desktops); widgets want QString.
#pragma once

#include <QString>
#include <string>

namespace sorrelin {

// A file name as the file layer takes it, and back.
std::string PathFromQt(const QString& Path);
QString PathToQt(const std::string& Path);

// A line of text for a widget; bytes that are no valid character show as replacement marks.
QString TextToQt(const std::string& Text);

}  // namespace sorrelin
