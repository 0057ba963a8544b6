// The type table: a name stands for one type, a type has one name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/registry.h"
#include "platform/resources.h"

namespace {

// Boat and Buoy are components while Tuning and OtherTuning are records, so the cases can make
// names clash within one kind and across the two.
struct Boat : eng::Component {};
struct Buoy : eng::Component {};
struct Tuning : eng::Record {};
struct OtherTuning : eng::Record {};

// One run of registrations on a fresh registry. Each case must register Boat first under "Boat"
// and must never get "Ship" into the table, because the loop checks both for every case.
struct Case {
    const char* name;
    std::function<void(eng::Registry&)> registrations;
    std::vector<std::string> names;  // what the table then holds, in order
    std::vector<std::string> conflicts;
};

TEST(Registry, ANameStandsForOneTypeAndATypeHasOneName) {
    const std::vector<Case> cases = {
        {"the same registration twice is one entry",
         [](eng::Registry& r) {
             r.AddComponent<Boat>("Boat");
             r.AddComponent<Boat>("Boat");
         },
         {"Boat"}, {}},
        {"a second type under a taken name is refused; the first keeps it",
         [](eng::Registry& r) {
             r.AddComponent<Boat>("Boat");
             r.AddComponent<Buoy>("Boat");
         },
         {"Boat"},
         {"the type name \"Boat\" is registered twice, for (anonymous namespace)::Boat and (anonymous "
          "namespace)::Buoy"}},
        {"a second name for a registered type is refused",
         [](eng::Registry& r) {
             r.AddComponent<Boat>("Boat");
             r.AddComponent<Boat>("Ship");
         },
         {"Boat"}, {"the type registered as \"Boat\" is registered again as \"Ship\""}},
        {"a record under a component's name is refused",
         [](eng::Registry& r) {
             r.AddComponent<Boat>("Boat");
             r.AddRecord<Tuning>("Tuning");
             r.AddRecord<OtherTuning>("Boat");
         },
         {"Boat", "Tuning"},
         {"the type name \"Boat\" is registered twice, for (anonymous namespace)::Boat and (anonymous "
          "namespace)::OtherTuning"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Registry r;
        c.registrations(r);
        std::vector<std::string> names;
        // The names are compared as an ordered list, so an entry that is doubled, missing or out
        // of place fails here.
        for (const auto& info : r.types()) names.push_back(info->name);
        EXPECT_EQ(names, c.names);
        // ASSERT leaves the test at once, since the lines below dereference what Find returned.
        ASSERT_NE(r.Find("Boat"), nullptr);
        EXPECT_EQ(*r.Find("Boat")->cppType, typeid(Boat));
        // The entry must still create a component: when a record is refused under "Boat", it may
        // not overwrite any part of the entry that holds the name.
        EXPECT_TRUE(r.Find("Boat")->createComponent);
        EXPECT_EQ(r.Find("Ship"), nullptr);
        EXPECT_EQ(r.conflicts(), c.conflicts);
    }
}

}  // namespace
