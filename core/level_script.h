#pragma once
// The island level object: rebuilds the walkers' and the boats' navigation surfaces.
#include "platform/curve.h"
#include "platform/navigation.h"
#include "platform/object.h"

class LevelScript : public eng::Component {
public:
    static constexpr float kStartupRebuildTime = 0.5f;  // rebuild every frame until then
    static LevelScript* scr;

    eng::Curve test;                          // authored, unused
    eng::NavMeshSurface* surface1 = nullptr;  // walkers on the island
    eng::NavMeshSurface* surface2 = nullptr;  // boats on the sea

    // Rebuilds surface1, then surface2, each from its current geometry; a surface whose
    // geometry did not change keeps its mesh.
    void navmeshUpdate();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<LevelScript>& ops);
};
