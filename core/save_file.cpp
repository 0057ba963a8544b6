/*
 * Converts a SaveData to a fixed-size byte stream and back with a single layout walk. WalkSaveData
 * is a template that runs with either stream class: StreamWriter appends the arguments it is
 * given, while StreamReader treats the same arguments as expected values and compares them with
 * the bytes. Only the Value calls carry the player's data; the rest is fixed framing. Adding a
 * member to ForEachSaveMember therefore changes both directions at once, makes older files
 * undecodable, and requires a new kSaveFileSize.
 */
#include "core/save_file.h"

#include <algorithm>
#include <bit>
#include <string_view>
#include <utility>

namespace StandardAssets {
namespace {

// Record types, binary types and primitive types of the .NET binary format that the save uses.
constexpr std::uint8_t kRecordStreamHeader = 0;
constexpr std::uint8_t kRecordClassWithMembersAndTypes = 5;
constexpr std::uint8_t kRecordMessageEnd = 11;
constexpr std::uint8_t kRecordBinaryLibrary = 12;
constexpr std::uint8_t kBinaryTypePrimitive = 0;
constexpr std::uint8_t kBinaryTypeClass = 4;
constexpr std::uint8_t kPrimitiveBoolean = 1;
constexpr std::uint8_t kPrimitiveInt32 = 8;
constexpr std::uint8_t kPrimitiveSingle = 11;

// The reader compares these ids and versions exactly, so changing one makes every existing save
// fail to decode.
constexpr std::int32_t kRootObjectId = 1;
constexpr std::int32_t kHeaderId = -1;
constexpr std::int32_t kMajorVersion = 1;
constexpr std::int32_t kMinorVersion = 0;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kStageObjectId = -3;
constexpr std::int32_t kTutorialStageObjectId = -4;

constexpr std::string_view kLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr std::string_view kSaveDataClass = "StandardAssets.SaveData";
constexpr std::string_view kStageClass = "StandardAssets.Stage";
// C# gives this name to the hidden field behind an auto-property called tutorialStage; .NET binary
// serialization stores fields, so the field's name is what the stream holds.
constexpr std::string_view kStageMember = "<tutorialStage>k__BackingField";
// .NET writes a nested type's name with a plus sign between the outer and the inner type.
constexpr std::string_view kTutorialStageClass = "TutorialScript+TutorialStage";
// The name .NET gives to the field that holds an enum's number.
constexpr std::string_view kEnumValueMember = "value__";

// How a member of SaveData is typed in the class record; the stage is the one class member.
constexpr std::uint8_t PrimitiveTypeOf(const bool&) { return kPrimitiveBoolean; }
constexpr std::uint8_t PrimitiveTypeOf(const std::int32_t&) { return kPrimitiveInt32; }
constexpr std::uint8_t PrimitiveTypeOf(const float&) { return kPrimitiveSingle; }

// Appends the stream; the layout walk below drives it.
class StreamWriter {
public:
    StreamWriter() { bytes_.reserve(kSaveFileSize); }

    // The writer ignores `what` and takes it only so that the walk can call both stream classes
    // alike; the reader puts it in its messages.
    void Byte(std::uint8_t value, const char* /*what*/) { bytes_.push_back(value); }
    void Int32(std::int32_t value, const char* /*what*/) { PutUint32(static_cast<std::uint32_t>(value)); }
    void String(std::string_view text, const char* /*what*/) {
        auto length = static_cast<std::uint32_t>(text.size());
        // Writes seven bits at a time, low bits first: a length of 300 becomes 0xAC 0x02. The
        // names in this layout are all shorter than 128 and take one byte.
        while (length >= 0x80) {
            bytes_.push_back(static_cast<std::uint8_t>((length & 0x7F) | 0x80));
            length >>= 7;
        }
        bytes_.push_back(static_cast<std::uint8_t>(length));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }
    void Value(bool& value, std::string_view /*name*/) { bytes_.push_back(value ? 1 : 0); }
    void Value(std::int32_t& value, std::string_view /*name*/) { PutUint32(static_cast<std::uint32_t>(value)); }
    void Value(float& value, std::string_view /*name*/) { PutUint32(std::bit_cast<std::uint32_t>(value)); }
    void Value(TutorialStage& value, std::string_view /*name*/) {
        PutUint32(static_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
    }

    // Moves the buffer out, so call it once, after the walk.
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    void PutUint32(std::uint32_t value) {
        // Puts the low byte first whatever the host's byte order: 300 is written as 2C 01 00 00.
        for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    }

    std::vector<std::uint8_t> bytes_;
};

// Checks the stream against the layout and reads the values; the first mismatch sticks.
class StreamReader {
public:
    // Keeps a view and not a copy, so the bytes must outlive the reader.
    explicit StreamReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // A non-empty message is the failure flag. The walk itself does not stop on an error; GetByte
    // and GetUint32 test this flag, so every later step returns without reading.
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

    void Byte(std::uint8_t expected, const char* what) {
        std::uint8_t found = 0;
        if (!GetByte(found, what)) return;
        // GetByte has already moved past the byte, hence the step back to report its own offset.
        if (found != expected) FailAt(pos_ - 1, std::string(what) + " is " + std::to_string(found) + ", expected " + std::to_string(expected));
    }
    void Int32(std::int32_t expected, const char* what) {
        const std::size_t start = pos_;
        std::uint32_t found = 0;
        if (!GetUint32(found, what)) return;
        if (static_cast<std::int32_t>(found) != expected)
            FailAt(start, std::string(what) + " is " + std::to_string(static_cast<std::int32_t>(found)) + ", expected " + std::to_string(expected));
    }
    void String(std::string_view expected, const char* what) {
        const std::size_t start = pos_;
        std::uint32_t length = 0;
        if (!GetStringLength(length, what)) return;
        // The length is tested against the expected text and the bytes left before std::equal
        // runs, which keeps the comparison inside the buffer.
        const bool same = length == expected.size() && length <= bytes_.size() - pos_ &&
                          std::equal(expected.begin(), expected.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(pos_));
        if (!same) {
            FailAt(start, std::string(what) + " is not \"" + std::string(expected) + "\"");
            return;
        }
        pos_ += length;
    }
    void Value(bool& value, std::string_view name) {
        std::uint8_t found = 0;
        if (!GetByte(found, "boolean value")) return;
        // A byte such as 2 is refused and not taken as true, since it would be written back as 1
        // and the stream would not survive a round trip.
        if (found > 1) {
            FailAt(pos_ - 1, std::string(name) + " is " + std::to_string(found) + ", expected a boolean 0 or 1");
            return;
        }
        value = found == 1;
    }
    void Value(std::int32_t& value, std::string_view /*name*/) {
        std::uint32_t found = 0;
        if (GetUint32(found, "int32 value")) value = static_cast<std::int32_t>(found);
    }
    void Value(float& value, std::string_view /*name*/) {
        std::uint32_t found = 0;
        if (GetUint32(found, "single value")) value = std::bit_cast<float>(found);
    }
    void Value(TutorialStage& value, std::string_view /*name*/) {
        std::uint32_t found = 0;
        // Any int32 is taken, whether or not an enumerator has that value; the enum's int32_t base
        // makes the cast well defined.
        if (GetUint32(found, "tutorial stage value")) value = static_cast<TutorialStage>(static_cast<std::int32_t>(found));
    }

private:
    void FailAt(std::size_t offset, const std::string& reason) {
        if (!Failed()) error_ = "at byte " + std::to_string(offset) + ": " + reason;
    }
    bool GetByte(std::uint8_t& value, const char* what) {
        if (Failed()) return false;
        if (pos_ >= bytes_.size()) {
            FailAt(pos_, std::string("truncated before ") + what);
            return false;
        }
        value = bytes_[pos_++];
        return true;
    }
    bool GetUint32(std::uint32_t& value, const char* what) {
        if (Failed()) return false;
        // The subtraction cannot wrap, because pos_ only advances over bytes already found to be
        // there.
        if (bytes_.size() - pos_ < 4) {
            FailAt(pos_, std::string("truncated in ") + what);
            return false;
        }
        value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes_[pos_++]) << (8 * i);
        return true;
    }
    // 7 bits per byte, low bits first, high bit set on all but the last byte; at most 5 bytes.
    bool GetStringLength(std::uint32_t& length, const char* what) {
        const std::size_t start = pos_;
        length = 0;
        for (int i = 0; i < 5; ++i) {
            std::uint8_t part = 0;
            if (!GetByte(part, what)) return false;
            // The fifth byte supplies bits 28 to 31, so a value above 0x0F would overflow 32 bits
            // or ask for a sixth byte.
            if (i == 4 && part > 0x0F) break;
            // For 0xAC 0x02 this adds 44 and then 2 << 7 = 256, giving 300.
            length |= static_cast<std::uint32_t>(part & 0x7F) << (7 * i);
            if ((part & 0x80) == 0) return true;
        }
        FailAt(start, std::string("bad length prefix of ") + what);
        return false;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::string error_;
};

// The one description of the layout: the writer emits it, the reader checks it.
template <class Stream>
void WalkClassHeader(Stream& s, std::int32_t objectId, std::string_view className, std::int32_t memberCount) {
    // The class's library id is not part of this header: it follows the member names and types, so
    // the callers write it.
    s.Byte(kRecordClassWithMembersAndTypes, "record type");
    s.Int32(objectId, "object id");
    s.String(className, "class name");
    s.Int32(memberCount, "member count");
}

// A primitive member: its binary type, its primitive type, its value in the member run.
template <class Stream, class T>
void WalkBinaryType(Stream& s, T&) {
    s.Byte(kBinaryTypePrimitive, "binary type");
}
template <class Stream, class T>
void WalkTypeInfo(Stream& s, T& member) {
    s.Byte(PrimitiveTypeOf(member), "primitive type");
}
template <class Stream, class T>
void WalkValue(Stream& s, T& member, const char* name) {
    s.Value(member, name);
}

// The stage: a class member, whose value is its record inline, which holds the
// enumeration's record inline in turn.
template <class Stream>
void WalkBinaryType(Stream& s, Stage&) {
    // For a Stage, overload resolution prefers this template to the generic one because it is more
    // specialised; the same holds for the two below.
    s.Byte(kBinaryTypeClass, "binary type");
}
template <class Stream>
void WalkTypeInfo(Stream& s, Stage&) {
    s.String(kStageClass, "member class name");
    s.Int32(kLibraryId, "member library id");
}
template <class Stream>
void WalkValue(Stream& s, Stage& stage, const char*) {
    WalkClassHeader(s, kStageObjectId, kStageClass, 1);
    s.String(kStageMember, "member name");
    s.Byte(kBinaryTypeClass, "binary type");
    s.String(kTutorialStageClass, "member class name");
    s.Int32(kLibraryId, "member library id");
    // The id above completes the member's type; this one closes the class description of the Stage
    // record, after which its value begins.
    s.Int32(kLibraryId, "library id");

    WalkClassHeader(s, kTutorialStageObjectId, kTutorialStageClass, 1);
    s.String(kEnumValueMember, "member name");
    s.Byte(kBinaryTypePrimitive, "binary type");
    s.Byte(kPrimitiveInt32, "primitive type");
    s.Int32(kLibraryId, "library id");
    // The only player data in the two nested records: four bytes.
    s.Value(stage.tutorialStage, "stage");
}

template <class Stream>
void WalkSaveData(Stream& s, SaveData& d) {
    s.Byte(kRecordStreamHeader, "record type");
    s.Int32(kRootObjectId, "root object id");
    s.Int32(kHeaderId, "header id");
    s.Int32(kMajorVersion, "major version");
    s.Int32(kMinorVersion, "minor version");

    s.Byte(kRecordBinaryLibrary, "record type");
    s.Int32(kLibraryId, "library id");
    s.String(kLibraryName, "library name");

    // Counted from the member list, so the number in the stream follows SaveData; it is 16 for the
    // present members.
    std::int32_t memberCount = 0;
    ForEachSaveMember(d, [&](const char*, auto&) { ++memberCount; });
    WalkClassHeader(s, kRootObjectId, kSaveDataClass, memberCount);
    // The format groups the class description by kind: all names, then all binary types, then the
    // extra type details, and after the library id all values. Each pass must visit the members in
    // the same order, or the names would no longer match their values.
    ForEachSaveMember(d, [&](const char* name, auto&) { s.String(name, "member name"); });
    ForEachSaveMember(d, [&](const char*, auto& member) { WalkBinaryType(s, member); });
    ForEachSaveMember(d, [&](const char*, auto& member) { WalkTypeInfo(s, member); });
    s.Int32(kLibraryId, "library id");
    ForEachSaveMember(d, [&](const char* name, auto& member) { WalkValue(s, member, name); });

    s.Byte(kRecordMessageEnd, "record type");
}

}  // namespace

std::vector<std::uint8_t> EncodeSaveData(const SaveData& data) {
    // The walk takes a mutable reference because the reader writes through it; the copy lets
    // `data` stay const.
    SaveData copy = data;
    StreamWriter writer;
    WalkSaveData(writer, copy);
    return writer.Take();
}

bool DecodeSaveData(std::span<const std::uint8_t> bytes, SaveData& out, std::string& error) {
    // The walk does not look beyond the end record, so this check is what refuses trailing bytes.
    if (bytes.size() != kSaveFileSize) {
        error = "save file is " + std::to_string(bytes.size()) + " bytes, expected " + std::to_string(kSaveFileSize);
        return false;
    }
    SaveData decoded;
    StreamReader reader(bytes);
    WalkSaveData(reader, decoded);
    if (reader.Failed()) {
        error = reader.Error();
        return false;
    }
    // A failed walk can leave `decoded` partly filled, which is why it is a separate record until
    // here.
    out = decoded;
    return true;
}

}  // namespace StandardAssets
