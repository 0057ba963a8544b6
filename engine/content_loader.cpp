#include "engine/content_loader.h"

#include "engine/json_fields.h"
#include "engine/json_text.h"
#include "engine/template.h"
#include "engine/world_core.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace eng {

using nlohmann::json;

// A template root builds in its own context: its references are relative to itself.
GameObject* BuildPlainTemplateRoot(Template* t, Transform* parent, LoadContext& inner, const std::string& where);

namespace {

bool ReadJsonFile(const std::string& file, json& out, std::vector<std::string>& errors) {
    std::string error;
    if (eng::ReadJsonFile(file, out, error)) return true;
    errors.push_back(error);
    return false;
}

class Builder {
public:
    Builder(World& world, std::vector<std::string>& errors) : world_(world), errors_(errors) {}

    GameObject* Build(const json& j, Transform* parent, LoadContext ctx, const std::string& where);
    void Resolve(const std::vector<GameObject*>& sceneRoots);
    void Validate();
    std::vector<PendingReference> pending;
    struct Built {
        Component* component;
        std::string where;  // "file: object Type"
    };
    std::vector<Built> built;

private:
    GameObject* BuildPlain(const json& j, Transform* parent, LoadContext ctx, const std::string& where);
    GameObject* BuildInstance(const json& j, Transform* parent, LoadContext ctx, const std::string& where);
    void ApplyObjectKeys(GameObject& o, const json& j, const LoadContext& ctx, const std::string& where);
    void AddComponents(GameObject& o, const json& list, const LoadContext& ctx, const std::string& where);
    void ApplySet(GameObject& instance, const json& set, const LoadContext& ctx, const std::string& where);
    void Err(const LoadContext& ctx, const std::string& where, const std::string& msg) {
        errors_.push_back(ctx.file + ": " + where + ": " + msg);
    }
    World& world_;
    std::vector<std::string>& errors_;
    int depth_ = 0;        // templates inside templates
    int objectDepth_ = 0;  // objects inside objects, templates included
    bool reportedTooDeep_ = false;
};

// Building recurses per level; the deepest shipped hierarchy has 9.
constexpr int kMaxObjectDepth = 128;

std::string ChildWhere(const std::string& where, const std::string& name) {
    return where.empty() ? name : where + "/" + name;
}

void Builder::ApplyObjectKeys(GameObject& o, const json& j, const LoadContext& ctx, const std::string& where) {
    LoadContext c = ctx;
    c.pending = nullptr;
    JsonFields f(j, where, c);
    f("name", o.name);
    f("tag", o.tag);
    f("layer", o.layer);
    if (o.layer < 0 || o.layer > 31) Err(ctx, where, "layer must be 0..31");
    Vec3 p = o.transform().localPosition(), s = o.transform().localScale();
    Vec3 r = ToEuler(o.transform().localRotation());
    bool hasRotation = j.contains("rotation");
    f("position", p);
    f("rotation", r);
    f("scale", s);
    o.transform().SetLocalPosition(p);
    if (hasRotation) o.transform().SetLocalRotation(Euler(r));
    o.transform().SetLocalScale(s);
    bool active = o.activeSelf();
    f("active", active);
    if (active != o.activeSelf()) o.SetActive(active);
}

void Builder::AddComponents(GameObject& o, const json& list, const LoadContext& ctx, const std::string& where) {
    if (!list.is_array()) {
        Err(ctx, where, "components must be a list");
        return;
    }
    for (const json& cj : list) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            Err(ctx, where, "a component needs a \"type\"");
            continue;
        }
        std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* info = Registry::Get().Find(typeName);
        if (!info || !info->createComponent) {
            Err(ctx, where, "unknown component type \"" + typeName + "\"");
            continue;
        }
        Component& c = o.AddComponent(*info);
        built.push_back({&c, ctx.file + ": " + where + " " + typeName});
        // Fields sit beside "type", or in "fields" when one of them is itself named "type".
        bool nested = cj.contains("fields");
        JsonFields f(nested ? cj["fields"] : cj, where + " " + typeName, ctx);
        f.SetOwner(&c);
        bool enabled = true;
        if (nested) {
            JsonFields outer(cj, where + " " + typeName, ctx);
            outer("enabled", enabled);
            outer.CheckUnknown({"type", "fields"});
        } else {
            f.Reserve("type");
            f("enabled", enabled);
        }
        c.SetEnabled(enabled);
        c.Fields(f);
        f.CheckUnknown(nested ? std::initializer_list<const char*>{} : std::initializer_list<const char*>{"type"});
    }
}

GameObject* Builder::BuildPlain(const json& j, Transform* parent, LoadContext ctx, const std::string& where) {
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "Object";
    GameObject& o = world_.CreateObject(name, parent);
    std::string here = ChildWhere(where, name);
    ApplyObjectKeys(o, j, ctx, here);
    if (j.contains("components")) AddComponents(o, j["components"], ctx, here);
    if (j.contains("children")) {
        const json& children = j["children"];
        if (!children.is_array()) {
            Err(ctx, here, "children must be a list");
        } else {
            for (const json& cj : children) Build(cj, &o.transform(), ctx, here);
        }
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        static const char* known[] = {"name", "tag", "layer", "position", "rotation", "scale", "active", "components",
                                      "children"};
        if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }))
            Err(ctx, here, "unknown key \"" + it.key() + "\"");
    }
    return &o;
}

GameObject* Builder::BuildInstance(const json& j, Transform* parent, LoadContext ctx, const std::string& where) {
    const json& pathJson = j["template"];
    // Until the instance exists, it is named by what the scene calls it.
    const std::string named = ChildWhere(where, j.contains("name") && j["name"].is_string()
                                                    ? j["name"].get<std::string>()
                                                    : std::string("(unnamed instance)"));
    if (!pathJson.is_string()) {
        Err(ctx, named, "template must be a resource path");
        return nullptr;
    }
    std::string path = pathJson.get<std::string>();
    Template* t = Resources::LoadTemplate(path);
    if (!t) {
        Err(ctx, named, "no object template \"" + path + "\"");
        return nullptr;
    }
    if (++depth_ > 32) {
        Err(ctx, named, "templates nest too deep (a template that contains itself?)");
        --depth_;
        return nullptr;
    }
    LoadContext inner = ctx;
    inner.file = t->file;
    inner.root = nullptr;
    // Errors inside the template name their place in the template's own file, so a
    // mistake there reads the same from every instance (and is listed once).
    GameObject* o = BuildPlainTemplateRoot(t, parent, inner, "");
    --depth_;
    if (!o) return nullptr;
    std::string here = ChildWhere(where, o->name);
    ApplyObjectKeys(*o, j, ctx, here);
    here = ChildWhere(where, o->name);
    if (j.contains("set")) ApplySet(*o, j["set"], ctx, here);
    if (j.contains("components")) AddComponents(*o, j["components"], ctx, here);
    if (j.contains("children")) {
        if (!j["children"].is_array())
            Err(ctx, here, "children must be a list");
        else
            for (const json& cj : j["children"]) Build(cj, &o->transform(), ctx, here);
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        static const char* known[] = {"template", "name", "tag", "layer", "position", "rotation", "scale", "active",
                                      "set", "components", "children"};
        if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }))
            Err(ctx, here, "unknown key \"" + it.key() + "\"");
    }
    return o;
}

void Builder::ApplySet(GameObject& instance, const json& set, const LoadContext& ctx, const std::string& where) {
    if (!set.is_object()) {
        Err(ctx, where, "set must map object paths to component fields");
        return;
    }
    for (auto it = set.begin(); it != set.end(); ++it) {
        Transform* target = instance.transform().Find(it.key());
        if (!target) {
            Err(ctx, where, "set: no object \"" + it.key() + "\" in the instance");
            continue;
        }
        if (!it.value().is_object()) {
            Err(ctx, where, "set: \"" + it.key() + "\" must map component types to fields");
            continue;
        }
        for (auto ct = it.value().begin(); ct != it.value().end(); ++ct) {
            Component* found = nullptr;
            for (const auto& c : target->gameObject().components())
                if (c->type().name == ct.key()) {
                    found = c.get();
                    break;
                }
            std::string here = where + (it.key().empty() ? "" : "/" + it.key()) + " " + ct.key();
            if (!found) {
                Err(ctx, here, "the object has no such component");
                continue;
            }
            JsonFields f(ct.value(), here, ctx);
            f.SetOwner(found);
            bool enabled = found->enabled();
            f("enabled", enabled);
            found->SetEnabled(enabled);
            found->Fields(f);
            f.CheckUnknown({});
        }
    }
}

GameObject* Builder::Build(const json& j, Transform* parent, LoadContext ctx, const std::string& where) {
    if (!j.is_object()) {
        Err(ctx, where, "an object must be a JSON object");
        return nullptr;
    }
    if (objectDepth_ >= kMaxObjectDepth) {
        if (!reportedTooDeep_) Err(ctx, where, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        reportedTooDeep_ = true;
        return nullptr;
    }
    ++objectDepth_;
    GameObject* o = j.contains("template") ? BuildInstance(j, parent, ctx, where) : BuildPlain(j, parent, ctx, where);
    --objectDepth_;
    return o;
}

Transform* ResolvePath(World& world, const std::string& path, Transform* root, const std::vector<GameObject*>& roots) {
    if (!path.empty() && path[0] == '/') {
        GameObject* o = world.Find(path.substr(1));
        return o ? &o->transform() : nullptr;
    }
    if (root) return root->Find(path);
    std::size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    for (GameObject* r : roots)
        if (r->name == first)
            if (Transform* t = r->transform().Find(rest)) return t;
    GameObject* o = world.Find(path);  // persistent objects from an earlier scene
    return o ? &o->transform() : nullptr;
}

void Builder::Resolve(const std::vector<GameObject*>& sceneRoots) {
    for (PendingReference& p : pending) {
        Transform* t = ResolvePath(world_, p.path, p.contextRoot, sceneRoots);
        if (!t) {
            errors_.push_back(p.where + ": no object \"" + p.path + "\"");
            continue;
        }
        if (AssignReference(*p.owner, p.steps, t->gameObject()) == AssignResult::NoSuchComponent)
            errors_.push_back(p.where + ": the object \"" + p.path + "\" has no " + p.wanted);
    }
    pending.clear();
}

void Builder::Validate() {
    std::vector<std::string> problems;
    for (const Built& b : built) {
        problems.clear();
        b.component->Validate(problems);
        for (const std::string& p : problems) errors_.push_back(b.where + "." + p);
    }
    built.clear();
}

}  // namespace

namespace {
Builder* g_builder = nullptr;
}

GameObject* BuildPlainTemplateRoot(Template* t, Transform* parent, LoadContext& inner, const std::string& where) {
    // The root object must exist before its context can point at it, so build it in
    // two steps: create, then fill with the root set.
    Builder& b = *g_builder;
    std::size_t firstPending = b.pending.size();
    GameObject* o = b.Build(t->root, parent, inner, where);
    if (!o) return nullptr;
    for (std::size_t i = firstPending; i < b.pending.size(); ++i)
        if (!b.pending[i].contextRoot) b.pending[i].contextRoot = &o->transform();
    return o;
}

bool ContentLoader::LoadScene(World& world, const std::string& sceneFile) {
    std::string file = Resources::ContentRoot() + "/scenes/" + sceneFile;
    std::vector<std::string> errors;
    json j;
    if (!ReadJsonFile(file, j, errors)) {
        for (auto& e : errors) world.core().AddContentError(e);
        return false;
    }
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        world.core().AddContentError(file + ": a scene needs an \"objects\" list");
        return false;
    }
    Builder builder(world, errors);
    Builder* outer = g_builder;
    g_builder = &builder;
    world.core().SuspendWaking(true);
    std::vector<GameObject*> roots;
    LoadContext ctx{sceneFile, nullptr, &errors, &builder.pending};
    for (const json& oj : j["objects"])
        if (GameObject* o = builder.Build(oj, nullptr, ctx, "")) roots.push_back(o);
    builder.Resolve(roots);
    if (errors.empty()) builder.Validate();
    world.core().SuspendWaking(false);
    g_builder = outer;
    if (!errors.empty()) {
        for (auto& e : errors) world.core().AddContentError(e);
        for (GameObject* r : roots) world.Destroy(*r);
        return false;
    }
    Log::Info("Scene " + sceneFile + " loaded");
    for (GameObject* r : roots) world.core().WakeObjectTree(*r);
    return true;
}

GameObject* ContentLoader::InstantiateTemplate(World& world, const Template& t, Transform* parent,
                                               const Vec3* position, const Quat* rotation) {
    std::vector<std::string> errors;
    Builder builder(world, errors);
    Builder* outer = g_builder;
    g_builder = &builder;
    world.core().SuspendWaking(true);
    LoadContext inner{t.file, nullptr, &errors, &builder.pending};
    GameObject* o = BuildPlainTemplateRoot(const_cast<Template*>(&t), parent, inner, "");
    if (o) {
        if (position) o->transform().SetPosition(*position);
        if (rotation) o->transform().SetRotation(*rotation);
    }
    builder.Resolve({});
    if (errors.empty()) builder.Validate();
    world.core().SuspendWaking(false);
    g_builder = outer;
    if (!errors.empty()) {
        for (auto& e : errors) {
            Log::Error(e);
            world.core().AddContentError(e);
        }
        if (o) world.Destroy(*o);
        return nullptr;
    }
    if (o) world.core().WakeObjectTree(*o);
    return o;
}

Record* ContentLoader::ReadRecord(const std::string& path, const std::string& file, std::vector<std::string>& errors) {
    json j;
    if (!ReadJsonFile(file, j, errors)) return nullptr;
    if (!j.is_object() || !j.contains("record")) return nullptr;  // another kind of resource
    if (!j["record"].is_string()) {
        errors.push_back(file + ": \"record\" must name a record type");
        return nullptr;
    }
    std::string typeName = j["record"].get<std::string>();
    const TypeInfo* info = Registry::Get().Find(typeName);
    if (!info || !info->createRecord) {
        errors.push_back(file + ": unknown record type \"" + typeName + "\"");
        return nullptr;
    }
    std::unique_ptr<Record> r = info->createRecord();
    r->path_ = path;
    LoadContext ctx{file, nullptr, &errors, nullptr};
    static const json empty = json::object();
    const json& fields = j.contains("fields") ? j["fields"] : empty;
    JsonFields f(fields, typeName, ctx);
    r->Fields(f);
    f.CheckUnknown({});
    return r.release();
}

Template* ContentLoader::ReadTemplate(const std::string& path, const std::string& file, std::vector<std::string>& errors) {
    json j;
    if (!ReadJsonFile(file, j, errors)) return nullptr;
    if (!j.is_object() || !j.contains("template")) return nullptr;  // another kind of resource
    if (!j["template"].is_object()) {
        errors.push_back(file + ": \"template\" must be an object");
        return nullptr;
    }
    auto* t = new Template();
    t->path = path;
    t->file = "resources/" + path + ".json";
    t->root = j["template"];
    return t;
}

}  // namespace eng
