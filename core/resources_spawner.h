#pragma once
// Places `count` instances of an object template under itself. Templates are loaded once
// per run and shared by every spawner through `preloaders`.
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace eng {
class Template;
}

class ResourcesSpawner : public eng::Component {
public:
    struct Preloader {
        std::string path;
        eng::Template* obj = nullptr;
    };
    // Lives for the whole run and survives scene reloads; entries are never removed.
    static std::vector<Preloader> preloaders;
    // Forgets the cache (tests, together with eng::Resources::UnloadAll).
    static void ResetPreloaders();

    // Where templates come from; eng::Resources::LoadTemplate unless replaced.
    using TemplateLoader = eng::Template* (*)(std::string_view path);
    static TemplateLoader loadTemplate;

    std::string path;  // resource path of the object template
    int count = 0;     // how many instances

    void Start() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;

private:
    void CheckPreloader();
    void LoadObject();
    void Spawn(const Preloader& entry);
};
