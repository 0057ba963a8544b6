#pragma once
#include <string>
#include <vector>

#include "platform/math.h"

namespace eng {

class World;
class GameObject;
class Transform;
class Template;
class Record;

// Builds scene objects from scene and template JSON. Every authoring error of a load is
// collected (file and field) and reported together.
class ContentLoader {
public:
    // Scene file under content/scenes. On errors nothing of the scene wakes and the
    // errors are added to world.contentErrors().
    static bool LoadScene(World& world, const std::string& sceneFile);
    static GameObject* InstantiateTemplate(World& world, const Template& t, Transform* parent, const Vec3* position,
                                           const Quat* rotation);
    // Reads a record file's fields into a new record of its registered type.
    static Record* ReadRecord(const std::string& path, const std::string& file, std::vector<std::string>& errors);
    // Parses a template file; nullptr with errors on failure.
    static Template* ReadTemplate(const std::string& path, const std::string& file, std::vector<std::string>& errors);
};

}  // namespace eng
