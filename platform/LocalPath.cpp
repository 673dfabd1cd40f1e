// LocalPath: folder and file-name parts of a local path.
#include "platform/LocalPath.h"

namespace sorrelin {

std::string FolderPart(const std::string& Path) {
  const auto slash = Path.rfind('/');
  return slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
}

// FolderPart returns a prefix of Path, so its length is where the name starts: 2 in "a/b.iso".
std::string FileNamePart(const std::string& Path) { return Path.substr(FolderPart(Path).size()); }

std::string BeforeFirstDot(const std::string& Name) { return Name.substr(0, Name.find('.')); }

std::string BaseNameOf(const std::string& Name) {
  if (Name.starts_with('.')) return {};
  // Without a dot, rfind gives npos, which substr takes as the whole name.
  return Name.substr(0, Name.rfind('.'));
}

}  // namespace sorrelin
