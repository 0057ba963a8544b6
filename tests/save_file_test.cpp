/*
 * Checks the save encoder and decoder against a byte stream assembled by hand. BuildExpected
 * writes that stream through ByteBuilder, which also records named offsets. The encoder's output
 * is compared with it byte for byte, and the round-trip tests send records through both
 * directions. The rejection tests damage copies of the stream or cut encoded bytes short, using
 * the marks to hit a chosen part. A change to the layout therefore has to be made in BuildExpected
 * too, with its marks still standing directly before the bytes they name.
 */
#include "core/save_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/save_records.h"

namespace {

using StandardAssets::DecodeSaveData;
using StandardAssets::EncodeSaveData;
using StandardAssets::kSaveFileSize;
using StandardAssets::SaveData;

// Writes the stream by hand from the file layout, so the expectation does not share code with
// the encoder. Marks remember where named parts start.
class ByteBuilder {
public:
    // Returns the builder, as the other writers do, so one chained statement lists the parts of a
    // record in stream order.
    ByteBuilder& U8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // Writes the low byte first. The value goes through uint32 so that a negative number is
    // shifted as its two's complement pattern: -3 is 0xFFFFFFFD and becomes FD FF FF FF.
    ByteBuilder& I32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    // Reuses the integer path on the float's bit pattern, so no numeric conversion can alter it:
    // 1.0f is 0x3F800000 and becomes 00 00 80 3F.
    ByteBuilder& F32(float v) { return I32(std::bit_cast<std::int32_t>(v)); }
    // Every name in a save is shorter than 128 bytes, so its length prefix is a single byte.
    ByteBuilder& Str(std::string_view s) {
        // A longer string fails the test but is still written, and a size above 255 would then be
        // cut by the cast below.
        EXPECT_LT(s.size(), 128u);
        U8(static_cast<std::uint8_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // Stores the offset of the next byte to be written and adds nothing to the stream. Using a
    // name twice would overwrite the first offset, which is why the member names are marked with a
    // "name " prefix and their values without one.
    ByteBuilder& Mark(const std::string& name) {
        marks[name] = bytes.size();
        return *this;
    }

    std::vector<std::uint8_t> bytes;
    std::map<std::string, std::size_t> marks;
};

// The order is the order in the stream, for the names and for the values after them. Each entry is
// also the key of a value mark, so a name added here needs a matching Mark in BuildExpected, or
// marks.at throws in FreeValueOffsets.
const std::vector<std::string> kMemberNames = {
    "privacyPolicyAccepted", "levelStarts",     "level",           "coins",
    "gameProgressLevel",     "boatLevel",       "dockLevel",       "upgradeSpeedLevel",
    "upgradeRodLevel",       "upgradeCapacityLevel", "workerIndex", "gameProgressValue",
    "tutorialFinished",      "soldFish",        "soldTutorial",    "stage"};

// The record's values change only bytes in place, never the length or a mark. That lets the decode
// tests take offsets from the layout of a fresh record.
ByteBuilder BuildExpected(const SaveData& d) {
    ByteBuilder b;
    b.U8(0).I32(1).I32(-1).I32(1).I32(0);
    b.U8(12).I32(2).Str("Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");

    b.Mark("class record").U8(5).I32(1).Mark("class name").Str("StandardAssets.SaveData");
    // Must equal the number of entries in kMemberNames, which the loop below writes out.
    b.Mark("member count").I32(16);
    for (const std::string& name : kMemberNames) b.Mark("name " + name).Str(name);
    b.Mark("binary types");
    // One code per member: 15 zeros for the primitive members and a 4 for the stage, 16 in all.
    for (int i = 0; i < 15; ++i) b.U8(0);
    b.U8(4);
    b.Mark("primitive types");
    b.U8(1);                            // privacyPolicyAccepted
    // Only the primitives have an entry here: 1 + 10 + 4 = 15, matching the zeros above. Code 1
    // stands for a boolean, 8 for an int32 and 11 for a float.
    for (int i = 0; i < 10; ++i) b.U8(8);  // levelStarts .. workerIndex
    b.U8(11).U8(1).U8(8).U8(1);         // gameProgressValue, tutorialFinished, soldFish, soldTutorial
    b.Str("StandardAssets.Stage").I32(2);
    b.Mark("library id").I32(2);

    // The values follow without names or separators, so only their order ties them to the members
    // listed above.
    b.Mark("privacyPolicyAccepted").U8(d.privacyPolicyAccepted ? 1 : 0);
    b.Mark("levelStarts").I32(d.levelStarts);
    b.Mark("level").I32(d.level);
    b.Mark("coins").I32(d.coins);
    b.Mark("gameProgressLevel").I32(d.gameProgressLevel);
    b.Mark("boatLevel").I32(d.boatLevel);
    b.Mark("dockLevel").I32(d.dockLevel);
    b.Mark("upgradeSpeedLevel").I32(d.upgradeSpeedLevel);
    b.Mark("upgradeRodLevel").I32(d.upgradeRodLevel);
    b.Mark("upgradeCapacityLevel").I32(d.upgradeCapacityLevel);
    b.Mark("workerIndex").I32(d.workerIndex);
    b.Mark("gameProgressValue").F32(d.gameProgressValue);
    b.Mark("tutorialFinished").U8(d.tutorialFinished ? 1 : 0);
    b.Mark("soldFish").I32(d.soldFish);
    b.Mark("soldTutorial").U8(d.soldTutorial ? 1 : 0);

    // The stage is no plain value but a nested record, written where its value belongs, and it
    // holds the enum as a further record inside it.
    b.Mark("stage record").U8(5).Mark("stage object id").I32(-3).Str("StandardAssets.Stage").I32(1);
    b.Mark("stage member name").Str("<tutorialStage>k__BackingField");
    b.Mark("stage binary type").U8(4).Str("TutorialScript+TutorialStage").I32(2).I32(2);

    b.Mark("enum record").U8(5).I32(-4).Str("TutorialScript+TutorialStage").I32(1).Str("value__");
    b.U8(0).U8(8).I32(2);
    // Marked with the member's own name although it lies inside the enum record, so that
    // FreeValueOffsets finds it like the other int32 values.
    b.Mark("stage").I32(static_cast<std::int32_t>(d.stage.tutorialStage));

    b.Mark("message end").U8(11);
    return b;
}

// Int32 and float value bytes: any content is a valid save.
std::set<std::size_t> FreeValueOffsets(const ByteBuilder& b) {
    // The three booleans are skipped because their byte may only be 0 or 1. The other 13 members
    // give 13 * 4 = 52 offsets.
    std::set<std::size_t> offsets;
    for (const std::string& name : kMemberNames) {
        if (name == "privacyPolicyAccepted" || name == "tutorialFinished" || name == "soldTutorial") continue;
        for (std::size_t i = 0; i < 4; ++i) offsets.insert(b.marks.at(name) + i);
    }
    return offsets;
}

// Takes raw bits because a NaN payload or the sign of a zero has to reach the record exactly. The
// other fields keep their defaults.
SaveData FloatBitsRecord(std::uint32_t bits) {
    SaveData d;
    d.gameProgressValue = std::bit_cast<float>(bits);
    return d;
}

// When one vector is a prefix of the other, the result is the shorter length; for equal vectors it
// is their common size.
std::size_t FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

// Field-wise equality that compares floats by their bits, so NaN payloads count.
void ExpectSameRecord(const SaveData& expected, const SaveData& actual) {
    SaveData e = expected;
    SaveData a = actual;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(e.gameProgressValue), std::bit_cast<std::uint32_t>(a.gameProgressValue));
    // The float has been compared by its bits, so it is neutralised in both copies. Left in, a NaN
    // would make equal records differ, since NaN is not equal to itself.
    e.gameProgressValue = a.gameProgressValue = 0.0f;
    EXPECT_TRUE(e == a);
}

TEST(SaveFileEncode, MatchesLayoutByteForByte) {
    const std::vector<std::pair<const char*, SaveData>> cases = {
        {"fresh record", SaveData{}},
        {"every field distinct", test::DistinctSaveRecord()},
    };
    for (const auto& [name, record] : cases) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> expected = BuildExpected(record).bytes;
        const std::vector<std::uint8_t> actual = EncodeSaveData(record);
        // The hand-built stream is measured first, so a slip in BuildExpected shows up as a wrong
        // size before the encoder is judged by it.
        ASSERT_EQ(expected.size(), kSaveFileSize);
        ASSERT_EQ(actual.size(), kSaveFileSize);
        EXPECT_EQ(actual, expected) << "first difference at byte " << FirstDifference(actual, expected);
    }
}

TEST(SaveFileRoundTrip, KeepsEveryValueAndFloatBits) {
    SaveData extremes;
    extremes.privacyPolicyAccepted = true;
    extremes.tutorialFinished = true;
    extremes.soldTutorial = true;
    extremes.levelStarts = extremes.coins = extremes.boatLevel = extremes.upgradeRodLevel = INT32_MAX;
    extremes.level = extremes.gameProgressLevel = extremes.dockLevel = extremes.workerIndex = INT32_MIN;
    extremes.upgradeSpeedLevel = -1;
    // Stored as 80 FF 00 7F: four different bytes, among them a zero and two with the top bit set,
    // so a wrong byte order or sign extension would show.
    extremes.upgradeCapacityLevel = 0x7F00FF80;
    extremes.soldFish = INT32_MIN;
    extremes.gameProgressValue = std::numeric_limits<float>::max();
    extremes.stage.tutorialStage = TutorialStage::upgrade;

    SaveData idleStage;
    idleStage.stage.tutorialStage = TutorialStage::idle;

    const std::vector<std::pair<const char*, SaveData>> cases = {
        {"fresh", SaveData{}},
        {"distinct", test::DistinctSaveRecord()},
        {"extremes", extremes},
        {"idle stage", idleStage},
        {"negative zero", FloatBitsRecord(0x80000000u)},
        {"quiet NaN with payload", FloatBitsRecord(0x7FC12345u)},
        {"negative NaN with payload", FloatBitsRecord(0xFFA00001u)},
        {"signalling NaN", FloatBitsRecord(0x7F800001u)},
        {"smallest denormal", FloatBitsRecord(0x00000001u)},
        {"largest denormal", FloatBitsRecord(0x007FFFFFu)},
        {"minus infinity", FloatBitsRecord(0xFF800000u)},
        {"one third", FloatBitsRecord(std::bit_cast<std::uint32_t>(1.0f / 3.0f))},
    };
    for (const auto& [name, record] : cases) {
        SCOPED_TRACE(name);
        SaveData decoded;
        std::string error;
        ASSERT_TRUE(DecodeSaveData(EncodeSaveData(record), decoded, error)) << error;
        ExpectSameRecord(record, decoded);
    }
}

// A stage number is carried through as a plain int32, so a number that names no stage is neither
// rejected nor replaced.
TEST(SaveFileRoundTrip, KeepsStageNumbersOutsideTheEnum) {
    for (const std::int32_t number : {-1, 6, 1000, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(number);
        SaveData record;
        record.stage.tutorialStage = static_cast<TutorialStage>(number);
        SaveData decoded;
        std::string error;
        ASSERT_TRUE(DecodeSaveData(EncodeSaveData(record), decoded, error)) << error;
        EXPECT_EQ(static_cast<std::int32_t>(decoded.stage.tutorialStage), number);
    }
}

// One way to damage a valid stream. `apply` changes the bytes in place and finds its target
// through the marks of the layout.
struct Corruption {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&, const ByteBuilder&)> apply;
};

TEST(SaveFileDecode, RejectsCorruptionsAndLeavesOutputAlone) {
    // Offsets into a string count its length byte: "name coins" + 5 is the final letter, giving
    // "coinz", and "class name" + 1 is the first letter. Setting the stage object id's low byte to
    // 0xFB turns -3 into -5. A length byte of 0xFF has its top bit set, which announces a further
    // length byte.
    const std::vector<Corruption> corruptions = {
        {"empty file", [](auto& b, auto&) { b.clear(); }},
        {"truncated by one byte", [](auto& b, auto&) { b.pop_back(); }},
        {"one extra byte", [](auto& b, auto&) { b.push_back(0); }},
        {"header record type", [](auto& b, auto&) { b[0] = 1; }},
        {"class record type", [](auto& b, const ByteBuilder& m) { b[m.marks.at("class record")] = 4; }},
        {"class name", [](auto& b, const ByteBuilder& m) { b[m.marks.at("class name") + 1] = 's'; }},
        {"member name", [](auto& b, const ByteBuilder& m) { b[m.marks.at("name coins") + 5] = 'z'; }},
        {"members swapped", [](auto& b, const ByteBuilder& m) {
             // "level" and "coins" have the same length: the size stays right, the order does not.
             std::swap_ranges(b.begin() + static_cast<long>(m.marks.at("name level")),
                              b.begin() + static_cast<long>(m.marks.at("name coins")),
                              b.begin() + static_cast<long>(m.marks.at("name coins")));
         }},
        {"member count 17", [](auto& b, const ByteBuilder& m) { b[m.marks.at("member count")] = 17; }},
        {"binary type of a primitive", [](auto& b, const ByteBuilder& m) { b[m.marks.at("binary types")] = 4; }},
        {"primitive type single for int32", [](auto& b, const ByteBuilder& m) { b[m.marks.at("primitive types") + 1] = 11; }},
        {"library id", [](auto& b, const ByteBuilder& m) { b[m.marks.at("library id")] = 3; }},
        {"boolean byte 2", [](auto& b, const ByteBuilder& m) { b[m.marks.at("privacyPolicyAccepted")] = 2; }},
        {"boolean byte 0xFF", [](auto& b, const ByteBuilder& m) { b[m.marks.at("soldTutorial")] = 0xFF; }},
        {"stage object id", [](auto& b, const ByteBuilder& m) { b[m.marks.at("stage object id")] = 0xFB; }},
        {"stage member name", [](auto& b, const ByteBuilder& m) { b[m.marks.at("stage member name") + 2] = 'T'; }},
        {"stage binary type", [](auto& b, const ByteBuilder& m) { b[m.marks.at("stage binary type")] = 0; }},
        {"enum record type", [](auto& b, const ByteBuilder& m) { b[m.marks.at("enum record")] = 6; }},
        {"message end", [](auto& b, const ByteBuilder& m) { b[m.marks.at("message end")] = 0; }},
        {"string length with a runaway prefix", [](auto& b, const ByteBuilder& m) { b[m.marks.at("class name")] = 0xFF; }},
    };
    const ByteBuilder layout = BuildExpected(SaveData{});
    for (const Corruption& corruption : corruptions) {
        SCOPED_TRACE(corruption.name);
        // Each case starts from an undamaged copy, so exactly one corruption is tested at a time.
        std::vector<std::uint8_t> bytes = layout.bytes;
        corruption.apply(bytes, layout);
        // Starts with distinct values rather than defaults, so a decoder that filled some fields
        // before failing would be caught by the comparison below.
        SaveData out = test::DistinctSaveRecord();
        std::string error;
        EXPECT_FALSE(DecodeSaveData(bytes, out, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_TRUE(out == test::DistinctSaveRecord());
    }
}

TEST(SaveFileDecode, RejectsEveryTruncation) {
    const std::vector<std::uint8_t> bytes = EncodeSaveData(SaveData{});
    // Stops before the full size, so every proper prefix is tried, the empty one included.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SaveData out;
        std::string error;
        EXPECT_FALSE(DecodeSaveData(std::span(bytes).first(length), out, error)) << "length " << length;
        EXPECT_FALSE(error.empty()) << "length " << length;
    }
}

// Only int32 and float value bytes may hold anything; every other byte is fixed by the format.
TEST(SaveFileDecode, RejectsAChangeToAnyFixedByte) {
    const ByteBuilder layout = BuildExpected(SaveData{});
    const std::set<std::size_t> free = FreeValueOffsets(layout);
    for (std::size_t offset = 0; offset < layout.bytes.size(); ++offset) {
        std::vector<std::uint8_t> bytes = layout.bytes;
        // Flipping all eight bits makes sure the byte changes, and turns a boolean 0 into 255,
        // which is not a valid boolean.
        bytes[offset] ^= 0xFF;
        SaveData out;
        std::string error;
        // Works in both directions: a changed fixed byte must be refused, and a changed value byte
        // must still be accepted.
        EXPECT_EQ(DecodeSaveData(bytes, out, error), free.contains(offset)) << "byte " << offset << ": " << error;
    }
}

}  // namespace
