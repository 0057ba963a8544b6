#include "platform/resources.h"

#include <filesystem>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/content_loader.h"
#include "engine/json_text.h"
#include "engine/resource_kind.h"
#include "engine/template.h"
#include "engine/world_core.h"
#include "platform/log.h"
#include "platform/world.h"

#ifndef REELPORT_CONTENT_DIR
#define REELPORT_CONTENT_DIR "content"
#endif

namespace eng::Resources {
namespace {

// Loaded resources of one kind, and the paths asked for that are missing or of another
// kind: one file is a template or a record, so asking for it as the other must not hide it.
template <class T>
struct KindCache {
    std::unordered_map<std::string, std::unique_ptr<T>> loaded;
    std::unordered_set<std::string> notThere;
    void Clear() {
        loaded.clear();
        notThere.clear();
    }
};

struct Cache {
    std::string root = REELPORT_CONTENT_DIR;
    KindCache<Template> templates;
    KindCache<Record> records;
};

Cache& Get() {
    static Cache cache;
    return cache;
}

// Resource paths are authored names, never paths out of the content folder.
bool SafePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == ".." || part == "." || part.empty()) return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return path.find('\\') == std::string_view::npos && path.find('\0') == std::string_view::npos;
}

void Report(const std::vector<std::string>& errors) {
    for (const auto& e : errors) {
        Log::Error(e);
        if (World::exists()) World::current().core().AddContentError(e);
    }
}

}  // namespace

void SetContentRoot(std::string root) {
    UnloadAll();
    Get().root = std::move(root);
}

const std::string& ContentRoot() { return Get().root; }

std::string FilePath(std::string_view resourcePath) {
    return Get().root + "/resources/" + std::string(resourcePath) + ".json";
}

bool Exists(std::string_view resourcePath) {
    // A name the file system refuses (a part too long, say) names no resource.
    std::error_code unusable;
    return SafePath(resourcePath) && std::filesystem::is_regular_file(FilePath(resourcePath), unusable);
}

namespace {
// Reads a resource of `cache`'s kind once; errors are reported once too, at the first read.
template <class T>
T* Load(KindCache<T>& cache, std::string_view path,
        T* (*read)(const std::string& path, const std::string& file, std::vector<std::string>& errors)) {
    std::string key(path);
    if (auto it = cache.loaded.find(key); it != cache.loaded.end()) return it->second.get();
    if (cache.notThere.count(key) || !Exists(path)) return nullptr;
    std::vector<std::string> errors;
    T* loaded = read(key, FilePath(path), errors);
    Report(errors);
    if (!loaded) {
        cache.notThere.insert(key);
        return nullptr;
    }
    cache.loaded[key].reset(loaded);
    return loaded;
}
}  // namespace

Template* LoadTemplate(std::string_view path) { return Load(Get().templates, path, &ContentLoader::ReadTemplate); }

Record* LoadRecord(std::string_view path) { return Load(Get().records, path, &ContentLoader::ReadRecord); }

ResourceKind KindOf(std::string_view path) {
    if (!Exists(path)) return ResourceKind::Missing;
    nlohmann::json j;
    std::string error;
    if (!ReadJsonFile(FilePath(path), j, error)) {
        Report({error});
        return ResourceKind::Broken;
    }
    if (!j.is_object()) return ResourceKind::Other;
    if (j.contains("template")) return ResourceKind::Template;
    if (j.contains("record")) return ResourceKind::Record;
    if (j.contains("layers") || j.contains("parameters") || j.contains("clips") || path.starts_with("Animators/"))
        return ResourceKind::AnimatorController;
    return ResourceKind::Other;
}

const std::string& TemplatePath(const Template& t) { return t.path; }

namespace {
unsigned g_generation = 1;
}

unsigned Generation() { return g_generation; }

void UnloadAll() {
    ++g_generation;
    Get().templates.Clear();
    Get().records.Clear();
}

}  // namespace eng::Resources
