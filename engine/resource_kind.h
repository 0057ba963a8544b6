#pragma once
// What a resource file holds, for the checker's walk over every file the game can load.
#include <string_view>

namespace eng::Resources {

// By the file's top-level keys: {"template": ...}, {"record": ...}, or an animator
// controller ("layers", "parameters", "clips", or a file under Animators/). A file that
// cannot be read or parsed is Broken, its error reported as the loaders report theirs.
enum class ResourceKind { Missing, Broken, Template, Record, AnimatorController, Other };
ResourceKind KindOf(std::string_view path);

}  // namespace eng::Resources
