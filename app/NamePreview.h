// NamePreview: the names of the first two track files that a template of names gives, shown
// under the template in the Options window while it is edited, so that the user sees what the
// run will write before starting it.
#pragma once

#include <string>
#include <vector>

namespace sorrelin {

// The first two names (paths relative to the output folder) that the run gives under the
// template Template: for the tracks of the cue sheet at CuePath when it can be read (Base its
// output's base name, its audio tracks taking the extension AudioExtension, its data tracks
// "iso"), else for an example album of two audio tracks. A template that cannot be used gives
// one line instead: the reason the run would end with.
std::vector<std::string> PreviewNames(const std::string& Template, const std::string& CuePath,
                                      const std::string& Base, const std::string& AudioExtension);

}  // namespace sorrelin
