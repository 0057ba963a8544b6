#pragma once
// Authored content by resource path: object templates and records under content/resources.
#include <string>
#include <string_view>

#include "platform/fields.h"

namespace eng {

// An authored configuration record (settings, tuning records). Loaded once and shared.
class Record {
public:
    virtual ~Record() = default;
    virtual void Fields(eng::Fields& f) {}
    const std::string& ResourcePath() const { return path_; }

private:
    friend class ContentLoader;
    std::string path_;
};

// A parsed object template, instantiated with World::Instantiate.
class Template;

namespace Resources {

void SetContentRoot(std::string root);
const std::string& ContentRoot();
// content/resources/<path>.json on disk.
std::string FilePath(std::string_view resourcePath);
bool Exists(std::string_view resourcePath);

// Cached for the run. nullptr when there is no such resource or it is of another kind;
// authoring errors inside a file are logged once with file and field.
Template* LoadTemplate(std::string_view path);
Record* LoadRecord(std::string_view path);
template <class T>
T* Load(std::string_view path) {
    return dynamic_cast<T*>(LoadRecord(path));
}
const std::string& TemplatePath(const Template& t);

// Drops every cached resource (tests, a new content folder).
void UnloadAll();
// Changes whenever UnloadAll() ran: caches of loaded templates outside this one compare it.
unsigned Generation();

}  // namespace Resources
}  // namespace eng
