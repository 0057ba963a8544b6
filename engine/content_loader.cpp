/*
 * Turns JSON files into live objects, templates and records. For scenes and template instances, a
 * Builder creates the whole object tree while waking is held back, gathering errors and unresolved
 * references as it goes. Finish then links the references and validates the components; only after
 * that are the roots woken, and one error anywhere destroys them all instead. Records and
 * templates are merely read here: a template keeps its JSON, which is built anew for each
 * instance.
 */
#include "engine/content_loader.h"

#include <span>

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

namespace {

// Collects the reader's single error into the list. The eng:: prefix matters: without it the name
// would find only this wrapper.
bool ReadJsonFile(const std::string& file, json& out, std::vector<std::string>& errors) {
    std::string error;
    if (eng::ReadJsonFile(file, out, error)) return true;
    errors.push_back(error);
    return false;
}

// One load: objects are built with waking held back; Finish then resolves references and
// checks required wiring, and either the caller wakes the roots or they are destroyed.
class Builder {
public:
    // Waking stays suspended until Finish lifts it, so whoever creates a Builder must reach Finish
    // on every path.
    Builder(World& world, std::vector<std::string>& errors) : world_(world), errors_(errors) {
        world_.core().SuspendWaking(true);
    }

    GameObject* Build(const json& j, Transform* parent, LoadContext ctx, const std::string& where);
    // A template root builds in its own context: its references are relative to itself.
    GameObject* BuildTemplateRoot(const Template& t, Transform* parent, LoadContext ctx);
    // False, with the errors handed to the world and `roots` destroyed, when anything failed.
    bool Finish(const std::vector<GameObject*>& roots, const std::vector<GameObject*>& sceneRoots, bool logErrors);
    // References read so far, kept as paths because their targets may not be built yet. Finish
    // resolves them.
    std::vector<PendingReference> pending;
    struct Built {
        Component* component;
        std::string where;  // "file: object Type"
    };
    // Each component added during this load, with its place for error messages. The pointers are
    // raw, so the objects must outlive Validate.
    std::vector<Built> built;

private:
    GameObject* BuildPlain(const json& j, Transform* parent, LoadContext ctx, const std::string& where);
    GameObject* BuildInstance(const json& j, Transform* parent, LoadContext ctx, const std::string& where);
    // Components, children and the check for unknown keys: what plain objects and
    // template instances share once the object exists.
    void FillObject(GameObject& o, const json& j, const LoadContext& ctx, const std::string& where,
                    std::span<const char* const> knownKeys);
    void Resolve(const std::vector<GameObject*>& sceneRoots);
    void Validate();
    void ApplyObjectKeys(GameObject& o, const json& j, const LoadContext& ctx, const std::string& where);
    void AddComponents(GameObject& o, const json& list, const LoadContext& ctx, const std::string& where);
    void ApplySet(GameObject& instance, const json& set, const LoadContext& ctx, const std::string& where);
    void Err(const LoadContext& ctx, const std::string& where, const std::string& msg) {
        errors_.push_back(ctx.file + ": " + where + ": " + msg);
    }
    World& world_;
    // The caller's list, which the LoadContext also points to, so errors found while reading
    // fields fail the load as well.
    std::vector<std::string>& errors_;
    int depth_ = 0;        // templates inside templates
    int objectDepth_ = 0;  // objects inside objects, templates included
    // Set after the first complaint, so a wide, deep tree doesn't repeat it for each object.
    bool reportedTooDeep_ = false;
};

// Building recurses per level; the deepest shipped hierarchy has 9.
constexpr int kMaxObjectDepth = 128;

std::string ChildWhere(const std::string& where, const std::string& name) {
    return where.empty() ? name : where + "/" + name;
}

// Applies the keys that sit on the object itself, for plain objects and for instances laid over a
// template. Each value starts from what the object already has, so a missing key keeps the
// template's setting.
void Builder::ApplyObjectKeys(GameObject& o, const json& j, const LoadContext& ctx, const std::string& where) {
    LoadContext c = ctx;
    // These keys hold plain values, with no references to leave for later. The copy spares the
    // caller's context, which still needs its list.
    c.pending = nullptr;
    JsonFields f(j, where, c);
    f("name", o.name);
    f("tag", o.tag);
    f("layer", o.layer);
    if (o.layer < 0 || o.layer > 31) Err(ctx, where, "layer must be 0..31");
    Vec3 p = o.transform().localPosition(), s = o.transform().localScale();
    Vec3 r = ToEuler(o.transform().localRotation());
    // The rotation is written back only when the key is present. Otherwise a template's quaternion
    // would go through Euler angles and back for nothing, and could come out slightly different.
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
        // A bad entry is recorded and skipped rather than ending the loop, so one load reports as
        // many mistakes as it can.
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            Err(ctx, where, "a component needs a \"type\"");
            continue;
        }
        std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* info = Registry::Get().Find(typeName);
        // A registered type that can't create components, such as a record, is reported like an
        // unknown name.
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
            // With nested fields, the outer object may hold only "type", "fields" and "enabled"; a
            // component field placed beside them is an error.
            JsonFields outer(cj, where + " " + typeName, ctx);
            outer("enabled", enabled);
            outer.CheckUnknown({"type", "fields"});
        } else {
            f.Reserve("type");
            f("enabled", enabled);
        }
        c.SetEnabled(enabled);
        c.Fields(f);
        // Comes after Fields, once the component has named the keys it takes. What is left over is
        // a mistake.
        f.CheckUnknown(nested ? std::initializer_list<const char*>{} : std::initializer_list<const char*>{"type"});
    }
}

void Builder::FillObject(GameObject& o, const json& j, const LoadContext& ctx, const std::string& where,
                         std::span<const char* const> knownKeys) {
    if (j.contains("components")) AddComponents(o, j["components"], ctx, where);
    if (j.contains("children")) {
        const json& children = j["children"];
        // The result of building a child can be ignored: a child that fails has already recorded
        // its error, and one that succeeds is attached to its parent.
        if (!children.is_array())
            Err(ctx, where, "children must be a list");
        else
            for (const json& cj : children) Build(cj, &o.transform(), ctx, where);
    }
    // A misspelt key such as "postion" fails the load instead of being passed over silently. The
    // list differs by caller: "template" and "set" are accepted on instances only.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(knownKeys.begin(), knownKeys.end(), [&](const char* k) { return it.key() == k; }))
            Err(ctx, where, "unknown key \"" + it.key() + "\"");
}

// A missing or non-string name becomes "Object", so the object and its error messages have a name
// from the start.
GameObject* Builder::BuildPlain(const json& j, Transform* parent, LoadContext ctx, const std::string& where) {
    static constexpr const char* kKeys[] = {"name",   "tag",        "layer",   "position", "rotation",
                                            "scale",  "active",     "components", "children"};
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "Object";
    GameObject& o = world_.CreateObject(name, parent);
    std::string here = ChildWhere(where, name);
    ApplyObjectKeys(o, j, ctx, here);
    FillObject(o, j, ctx, here, kKeys);
    return &o;
}

// Builds the template first, then lays the instance over it in order: its own keys, the "set"
// changes to components inside it, and last its extra components and children. Changes in "set"
// therefore can't address what this same instance adds.
GameObject* Builder::BuildInstance(const json& j, Transform* parent, LoadContext ctx, const std::string& where) {
    static constexpr const char* kKeys[] = {"template", "name",   "tag", "layer",      "position", "rotation",
                                            "scale",    "active", "set", "components", "children"};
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
    // Stops a template that contains itself: the 33rd level is refused. Each way out lowers the
    // count again, so that sibling instances start from the same depth.
    if (++depth_ > 32) {
        Err(ctx, named, "templates nest too deep (a template that contains itself?)");
        --depth_;
        return nullptr;
    }
    // Errors inside the template name their place in the template's own file, so a
    // mistake there reads the same from every instance (and is listed once).
    GameObject* o = BuildTemplateRoot(*t, parent, ctx);
    --depth_;
    if (!o) return nullptr;
    std::string here = ChildWhere(where, o->name);
    ApplyObjectKeys(*o, j, ctx, here);
    // Worked out again because the instance may have renamed the root: errors in its own keys name
    // the template's root, later ones the new name.
    here = ChildWhere(where, o->name);
    if (j.contains("set")) ApplySet(*o, j["set"], ctx, here);
    FillObject(*o, j, ctx, here, kKeys);
    return o;
}

GameObject* Builder::BuildTemplateRoot(const Template& t, Transform* parent, LoadContext ctx) {
    // ctx is a copy, so the caller goes on with its own file and root after this returns.
    ctx.file = t.file;
    ctx.root = nullptr;
    // The root object must exist before its references can be relative to it: build it,
    // then point the references it left pending at it.
    std::size_t firstPending = pending.size();
    GameObject* o = Build(t.root, parent, ctx, "");
    if (!o) return nullptr;
    // Only references without a root are claimed. Those of a template nested inside this one were
    // already tied to the inner root when it finished, and must stay so.
    for (std::size_t i = firstPending; i < pending.size(); ++i)
        if (!pending[i].contextRoot) pending[i].contextRoot = &o->transform();
    return o;
}

// Roots are what gets destroyed on failure; sceneRoots are where paths without a root are looked
// up. A scene passes the same list for both, a single instance passes no scene roots.
bool Builder::Finish(const std::vector<GameObject*>& roots, const std::vector<GameObject*>& sceneRoots,
                     bool logErrors) {
    Resolve(sceneRoots);
    // Validation waits for clean references, since a field left empty by a failed one would be
    // reported a second time as missing wiring.
    if (errors_.empty()) Validate();
    // Lifted before either return, so a failed load doesn't leave the world unable to wake later
    // objects.
    world_.core().SuspendWaking(false);
    if (errors_.empty()) return true;
    for (const std::string& e : errors_) {
        if (logErrors) Log::Error(e);
        world_.core().AddContentError(e);
    }
    for (GameObject* r : roots) world_.Destroy(*r);
    return false;
}

// The layout is object path, then component type, then fields. Paths start from the instance's
// root, and each problem is recorded without stopping the rest.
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
            // Takes the first component of that type, so a second one of the same type on the
            // object can't be reached from "set".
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
            // Starts from the component's current state, so leaving out "enabled" keeps the
            // template's choice; a newly added component starts enabled instead.
            bool enabled = found->enabled();
            f("enabled", enabled);
            found->SetEnabled(enabled);
            found->Fields(f);
            f.CheckUnknown({});
        }
    }
}

// The single entry for an object at any level; the presence of "template" decides which builder
// runs. Null means an error was recorded, now or, for the depth limit, earlier.
GameObject* Builder::Build(const json& j, Transform* parent, LoadContext ctx, const std::string& where) {
    if (!j.is_object()) {
        Err(ctx, where, "an object must be a JSON object");
        return nullptr;
    }
    // Counts the objects being built above this one, so 128 nested levels pass and the 129th is
    // refused.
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

// A leading slash searches the whole world. Otherwise a path with a root is looked up beneath that
// root alone, with no fallback. Without a root, "Ship/Deck/Gun" looks for scene roots named "Ship"
// and then "Deck/Gun" under each, so a second "Ship" is tried when the first lacks it.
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

// Runs once all objects exist, so a reference may point to an object that comes later in the file.
// A failed one is recorded and the rest still go ahead.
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
        // The list is reused between components; without clearing it, one component's problems
        // would be repeated under the next one's name.
        problems.clear();
        b.component->Validate(problems);
        for (const std::string& p : problems) errors_.push_back(b.where + "." + p);
    }
    built.clear();
}

}  // namespace

// Returns true only with the whole scene built and woken. The early failures return before a
// Builder exists, so waking is never suspended for them.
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
    std::vector<GameObject*> roots;
    // A null root makes scene references search the scene's own roots first, then the world.
    LoadContext ctx{sceneFile, nullptr, &errors, &builder.pending};
    // Building goes on after a failed object so that its neighbours' errors are gathered too.
    for (const json& oj : j["objects"])
        if (GameObject* o = builder.Build(oj, nullptr, ctx, "")) roots.push_back(o);
    // Errors are handed to the world but not logged here, unlike those from InstantiateTemplate.
    if (!builder.Finish(roots, roots, false)) return false;
    Log::Info("Scene " + sceneFile + " loaded");
    // Waking waits until the last object is built and linked, so a component that wakes early can
    // already use the others.
    for (GameObject* r : roots) world.core().WakeObjectTree(*r);
    return true;
}

// Returns the woken root, or null after any error, with whatever was built destroyed. Position and
// rotation are optional; null keeps the template's own.
GameObject* ContentLoader::InstantiateTemplate(World& world, const Template& t, Transform* parent,
                                               const Vec3* position, const Quat* rotation) {
    std::vector<std::string> errors;
    Builder builder(world, errors);
    LoadContext ctx{t.file, nullptr, &errors, &builder.pending};
    GameObject* o = builder.BuildTemplateRoot(t, parent, ctx);
    if (o) {
        // Set before waking, so components wake with the object already at its final place.
        if (position) o->transform().SetPosition(*position);
        if (rotation) o->transform().SetRotation(*rotation);
    }
    std::vector<GameObject*> roots;
    if (o) roots.push_back(o);
    if (!builder.Finish(roots, {}, true)) return nullptr;
    if (o) world.core().WakeObjectTree(*o);
    return o;
}

// Null with no new error means the file holds another kind of resource; null with one means a
// broken record. A record whose fields had errors is still returned, so check the list as well.
// The caller takes ownership of the raw pointer.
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
    // There is no pending list, as no Finish follows here to resolve references to objects.
    LoadContext ctx{file, nullptr, &errors, nullptr};
    // A named object rather than a temporary lets the reference below bind to either side without
    // copying the fields.
    static const json empty = json::object();
    const json& fields = j.contains("fields") ? j["fields"] : empty;
    JsonFields f(fields, typeName, ctx);
    r->Fields(f);
    f.CheckUnknown({});
    return r.release();
}

// Only checks that "template" is an object; mistakes inside it surface when an instance is built.
// As with records, null without an error means another kind of resource, and the caller owns the
// result.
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
    // A short path for error messages, separate from the file path that was read above.
    t->file = "resources/" + path + ".json";
    // The JSON is copied, because j ends with this function while the template is built from again
    // and again.
    t->root = j["template"];
    return t;
}

}  // namespace eng
