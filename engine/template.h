#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

// An object template as authored: the JSON of its root object, kept parsed for the run.
class Template {
public:
    std::string path;  // resource path, "Levels/Level 1"
    std::string file;  // file on disk, for error messages
    nlohmann::json root;
};

}  // namespace eng
