#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace mt {

// The subset of binary property lists that keyed archives need: integers, ASCII strings, object
// references (UIDs), arrays and dictionaries with string keys, in their written order.
struct PlistValue;
struct PlistEntry;
struct PlistUid {
  std::uint32_t value = 0;
  friend bool operator==(const PlistUid&, const PlistUid&) = default;
};
using PlistArray = std::vector<PlistValue>;
using PlistDict = std::vector<PlistEntry>;

struct PlistValue {
  std::variant<std::int64_t, std::string, PlistUid, PlistArray, PlistDict> value;
  friend bool operator==(const PlistValue&, const PlistValue&) = default;
};

struct PlistEntry {
  std::string key;
  PlistValue value;
  friend bool operator==(const PlistEntry&, const PlistEntry&) = default;
};

// The "bplist00" form of `root`; empty when it has more than 256 objects in all.
std::vector<std::uint8_t> write_binary_plist(const PlistValue& root);

// Reads what `write_binary_plist` writes; nothing for anything malformed or outside the subset.
std::optional<PlistValue> read_binary_plist(std::span<const std::uint8_t> bytes);

// A keyed archive of a dictionary of strings and empty dictionaries, the form of the ICNS
// container's "info" entry.
PlistValue keyed_archive_of_dictionary(const PlistDict& entries);

}  // namespace mt
