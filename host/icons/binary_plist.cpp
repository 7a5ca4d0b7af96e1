#include "host/icons/binary_plist.h"

#include <algorithm>
#include <cstring>

namespace mt {
namespace {

// Objects are numbered in the order they are first reached; references take one byte, offsets
// as many bytes as the largest one needs.
class Writer {
 public:
  std::vector<std::uint8_t> write(const PlistValue& root) {
    add(root);
    if (objects_.size() > 0x100) {
      return {};  // beyond one-byte references, which is all this writer makes
    }
    std::vector<std::uint8_t> out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint64_t> offsets;
    for (const auto& object : objects_) {
      offsets.push_back(out.size());
      out.insert(out.end(), object.begin(), object.end());
    }
    const std::uint64_t table = out.size();
    const std::uint8_t offset_size = table < 0x100 ? 1 : table < 0x10000 ? 2 : 4;
    for (const std::uint64_t offset : offsets) {
      append_big_endian(out, offset, offset_size);
    }
    out.insert(out.end(), 6, 0);
    out.push_back(offset_size);
    out.push_back(1);
    append_big_endian(out, objects_.size(), 8);
    append_big_endian(out, 0, 8);
    append_big_endian(out, table, 8);
    return out;
  }

 private:
  static void append_big_endian(std::vector<std::uint8_t>& out, std::uint64_t value, int size) {
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
      out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
  }

  static void append_marker(std::vector<std::uint8_t>& out, std::uint8_t kind, std::size_t count) {
    if (count < 15) {
      out.push_back(static_cast<std::uint8_t>(kind | count));
      return;
    }
    out.push_back(static_cast<std::uint8_t>(kind | 0x0F));
    append_integer(out, static_cast<std::int64_t>(count));
  }

  static void append_integer(std::vector<std::uint8_t>& out, std::int64_t value) {
    if (value >= 0 && value < 0x100) {
      out.push_back(0x10);
      append_big_endian(out, static_cast<std::uint64_t>(value), 1);
    } else if (value >= 0 && value < 0x10000) {
      out.push_back(0x11);
      append_big_endian(out, static_cast<std::uint64_t>(value), 2);
    } else if (value >= 0 && value < 0x100000000) {
      out.push_back(0x12);
      append_big_endian(out, static_cast<std::uint64_t>(value), 4);
    } else {
      out.push_back(0x13);
      append_big_endian(out, static_cast<std::uint64_t>(value), 8);
    }
  }

  // Adds `value` and everything below it; returns its number.
  std::uint8_t add(const PlistValue& value) {
    const auto number = static_cast<std::uint8_t>(objects_.size());
    objects_.emplace_back();
    std::vector<std::uint8_t> object;
    if (const auto* integer = std::get_if<std::int64_t>(&value.value)) {
      append_integer(object, *integer);
    } else if (const auto* text = std::get_if<std::string>(&value.value)) {
      append_marker(object, 0x50, text->size());
      object.insert(object.end(), text->begin(), text->end());
    } else if (const auto* uid = std::get_if<PlistUid>(&value.value)) {
      const int size = uid->value < 0x100 ? 1 : uid->value < 0x10000 ? 2 : 4;
      object.push_back(static_cast<std::uint8_t>(0x80 | (size - 1)));
      append_big_endian(object, uid->value, size);
    } else if (const auto* array = std::get_if<PlistArray>(&value.value)) {
      append_marker(object, 0xA0, array->size());
      for (const PlistValue& item : *array) {
        object.push_back(add(item));
      }
    } else {
      const auto& dict = std::get<PlistDict>(value.value);
      append_marker(object, 0xD0, dict.size());
      std::vector<std::uint8_t> values;
      for (const auto& [key, item] : dict) {
        object.push_back(add(PlistValue{key}));
        values.push_back(add(item));
      }
      object.insert(object.end(), values.begin(), values.end());
    }
    objects_[number] = std::move(object);
    return number;
  }

  std::vector<std::vector<std::uint8_t>> objects_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::optional<PlistValue> read() {
    if (bytes_.size() < 40 || std::memcmp(bytes_.data(), "bplist00", 8) != 0) {
      return std::nullopt;
    }
    const auto trailer = bytes_.subspan(bytes_.size() - 32);
    offset_size_ = trailer[6];
    ref_size_ = trailer[7];
    const std::uint64_t count = big_endian(trailer.subspan(8, 8));
    const std::uint64_t top = big_endian(trailer.subspan(16, 8));
    const std::uint64_t table = big_endian(trailer.subspan(24, 8));
    if (offset_size_ == 0 || offset_size_ > 8 || ref_size_ == 0 || ref_size_ > 8 || count == 0 ||
        top >= count || table > bytes_.size() - 32 ||
        (bytes_.size() - 32 - table) / offset_size_ < count) {
      return std::nullopt;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
      offsets_.push_back(big_endian(bytes_.subspan(table + i * offset_size_, offset_size_)));
    }
    return object(top, 0);
  }

 private:
  static std::uint64_t big_endian(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    for (const std::uint8_t byte : bytes) {
      value = (value << 8) | byte;
    }
    return value;
  }

  bool has(std::uint64_t at, std::uint64_t length) const {
    return at <= bytes_.size() && length <= bytes_.size() - at;
  }

  // The count of an array, dictionary or string whose marker is at `at`; moves `at` past it.
  std::optional<std::uint64_t> count(std::uint64_t& at) {
    const std::uint8_t low = bytes_[at] & 0x0F;
    ++at;
    if (low != 0x0F) {
      return low;
    }
    if (!has(at, 1) || (bytes_[at] & 0xF0) != 0x10) {
      return std::nullopt;
    }
    const std::uint64_t size = std::uint64_t{1} << (bytes_[at] & 0x0F);
    if (size > 8 || !has(at + 1, size)) {
      return std::nullopt;
    }
    const std::uint64_t value = big_endian(bytes_.subspan(at + 1, size));
    at += 1 + size;
    return value;
  }

  std::optional<PlistValue> object(std::uint64_t number, int depth) {
    if (number >= offsets_.size() || depth > 32 || !has(offsets_[number], 1)) {
      return std::nullopt;
    }
    std::uint64_t at = offsets_[number];
    const std::uint8_t marker = bytes_[at];
    switch (marker & 0xF0) {
      case 0x10: {
        const std::uint64_t size = std::uint64_t{1} << (marker & 0x0F);
        if (size > 8 || !has(at + 1, size)) {
          return std::nullopt;
        }
        return PlistValue{static_cast<std::int64_t>(big_endian(bytes_.subspan(at + 1, size)))};
      }
      case 0x50: {
        const auto length = count(at);
        if (!length || !has(at, *length)) {
          return std::nullopt;
        }
        return PlistValue{std::string(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                                      bytes_.begin() + static_cast<std::ptrdiff_t>(at + *length))};
      }
      case 0x80: {
        const std::uint64_t size = (marker & 0x0F) + 1U;
        if (size > 4 || !has(at + 1, size)) {
          return std::nullopt;
        }
        return PlistValue{
            PlistUid{static_cast<std::uint32_t>(big_endian(bytes_.subspan(at + 1, size)))}};
      }
      case 0xA0:
        return array(at, depth);
      case 0xD0:
        return dict(at, depth);
      default:
        return std::nullopt;
    }
  }

  std::optional<std::uint64_t> reference(std::uint64_t at) {
    if (!has(at, ref_size_)) {
      return std::nullopt;
    }
    return big_endian(bytes_.subspan(at, ref_size_));
  }

  std::optional<PlistValue> array(std::uint64_t at, int depth) {
    const auto length = count(at);
    if (!length || *length > offsets_.size()) {
      return std::nullopt;
    }
    PlistArray items;
    for (std::uint64_t i = 0; i < *length; ++i) {
      const auto ref = reference(at + i * ref_size_);
      auto item = ref ? object(*ref, depth + 1) : std::nullopt;
      if (!item) {
        return std::nullopt;
      }
      items.push_back(std::move(*item));
    }
    return PlistValue{std::move(items)};
  }

  std::optional<PlistValue> dict(std::uint64_t at, int depth) {
    const auto length = count(at);
    if (!length || *length > offsets_.size()) {
      return std::nullopt;
    }
    PlistDict entries;
    for (std::uint64_t i = 0; i < *length; ++i) {
      const auto key_ref = reference(at + i * ref_size_);
      const auto value_ref = reference(at + (*length + i) * ref_size_);
      auto key = key_ref ? object(*key_ref, depth + 1) : std::nullopt;
      auto value = value_ref ? object(*value_ref, depth + 1) : std::nullopt;
      if (!key || !value || !std::holds_alternative<std::string>(key->value)) {
        return std::nullopt;
      }
      entries.push_back({std::get<std::string>(key->value), std::move(*value)});
    }
    return PlistValue{std::move(entries)};
  }

  std::span<const std::uint8_t> bytes_;
  std::uint8_t offset_size_ = 0;
  std::uint8_t ref_size_ = 0;
  std::vector<std::uint64_t> offsets_;
};

}  // namespace

std::vector<std::uint8_t> write_binary_plist(const PlistValue& root) {
  return Writer().write(root);
}

std::optional<PlistValue> read_binary_plist(std::span<const std::uint8_t> bytes) {
  return Reader(bytes).read();
}

PlistValue keyed_archive_of_dictionary(const PlistDict& entries) {
  // $objects: "$null", the root dictionary, then its keys, values and the class description.
  PlistArray objects = {PlistValue{std::string("$null")}};
  objects.emplace_back();  // the root, filled in below
  PlistArray keys;
  PlistArray values;
  std::vector<std::size_t> dictionaries;
  for (const auto& [key, value] : entries) {
    keys.push_back(PlistValue{PlistUid{static_cast<std::uint32_t>(objects.size())}});
    objects.push_back(PlistValue{key});
  }
  for (const auto& entry : entries) {
    values.push_back(PlistValue{PlistUid{static_cast<std::uint32_t>(objects.size())}});
    if (std::holds_alternative<PlistDict>(entry.value.value)) {
      dictionaries.push_back(objects.size());
      objects.emplace_back();
    } else {
      objects.push_back(entry.value);
    }
  }
  const PlistUid dictionary_class{static_cast<std::uint32_t>(objects.size())};
  objects.push_back(PlistValue{
      PlistDict{{"$classes", PlistValue{PlistArray{PlistValue{std::string("NSDictionary")},
                                                   PlistValue{std::string("NSObject")}}}},
                {"$classname", PlistValue{std::string("NSDictionary")}}}});
  for (const std::size_t at : dictionaries) {
    objects[at] = PlistValue{PlistDict{{"NS.keys", PlistValue{PlistArray{}}},
                                       {"NS.objects", PlistValue{PlistArray{}}},
                                       {"$class", PlistValue{dictionary_class}}}};
  }
  objects[1] = PlistValue{PlistDict{{"NS.keys", PlistValue{std::move(keys)}},
                                    {"NS.objects", PlistValue{std::move(values)}},
                                    {"$class", PlistValue{dictionary_class}}}};
  return PlistValue{PlistDict{{"$version", PlistValue{std::int64_t{100000}}},
                              {"$archiver", PlistValue{std::string("NSKeyedArchiver")}},
                              {"$top", PlistValue{PlistDict{{"root", PlistValue{PlistUid{1}}}}}},
                              {"$objects", PlistValue{std::move(objects)}}}};
}

}  // namespace mt
