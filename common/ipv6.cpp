#include "common/ipv6.h"

#include <cstdio>

#include "common/text.h"

namespace mt {
namespace {

using Groups = std::array<unsigned, 8>;

Groups groups_of(const Ipv6Address& address) {
  Groups groups{};
  for (std::size_t i = 0; i < groups.size(); ++i) {
    groups[i] = (static_cast<unsigned>(address[2 * i]) << 8U) | address[2 * i + 1];
  }
  return groups;
}

// Reads the address group by group. Where it fails, the offset is the first character that no
// address could continue with, except that a lone ":" at either end is itself what is wrong.
class Ipv6Reader {
 public:
  explicit Ipv6Reader(std::string_view text) : text_(text) {}

  Ipv6Reading read() {
    if (text_.starts_with("::")) {
      compressed_at_ = 0;
      at_ = 2;
      if (peek() == ']') {
        return done();
      }
    } else if (peek() == ':') {
      return fail(0);
    }
    for (;;) {
      const std::size_t start = at_;
      unsigned group = 0;
      while (at_ - start < 4 && hex_value(peek()) >= 0) {
        group = group * 16 + static_cast<unsigned>(hex_value(peek()));
        ++at_;
      }
      if (at_ == start) {
        return fail(at_);
      }
      if (peek() == '.') {
        return read_ipv4(start);
      }
      add(group);
      if (peek() == ']') {
        return compressed_at_ || count_ == 8 ? done() : fail(at_);
      }
      if (peek() != ':' || count_ == max_groups()) {
        return fail(at_);
      }
      if (peek(1) == ']') {
        return fail(at_);
      }
      if (peek(1) != ':') {
        ++at_;
        continue;
      }
      if (compressed_at_) {
        return fail(at_ + 1);
      }
      compressed_at_ = count_;
      at_ += 2;
      if (peek() == ']') {
        return done();
      }
      // "::" stands for one zero group at least.
      if (count_ == max_groups()) {
        return fail(at_);
      }
    }
  }

 private:
  char peek(std::size_t ahead = 0) const {
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
  }

  std::size_t max_groups() const { return compressed_at_ ? 7 : 8; }

  void add(unsigned group) { groups_[count_++] = group; }

  // The dotted address in place of the last two groups. `start` is where its first number
  // began, read so far as a group.
  Ipv6Reading read_ipv4(std::size_t start) {
    const std::size_t dot = at_;
    const bool fits = compressed_at_ ? count_ <= 5 : count_ == 6;
    at_ = start;
    const auto first = read_octet();
    if (!fits || !first || at_ != dot) {
      return fail(dot);
    }
    std::array<unsigned, 4> octets{*first, 0, 0, 0};
    for (std::size_t i = 1; i < octets.size(); ++i) {
      if (peek() != '.') {
        return fail(at_);
      }
      ++at_;
      const auto octet = read_octet();
      if (!octet) {
        return fail(at_);
      }
      octets[i] = *octet;
    }
    if (peek() != ']') {
      return fail(at_);
    }
    add((octets[0] << 8U) | octets[1]);
    add((octets[2] << 8U) | octets[3]);
    return done();
  }

  // A dec-octet: 0 to 255 without leading zeros. On failure the offset is on the bad digit.
  std::optional<unsigned> read_octet() {
    if (!is_ascii_digit(peek())) {
      return std::nullopt;
    }
    unsigned value = static_cast<unsigned>(peek() - '0');
    ++at_;
    if (value == 0) {
      return value;
    }
    while (is_ascii_digit(peek())) {
      const unsigned next = value * 10 + static_cast<unsigned>(peek() - '0');
      if (next > 255) {
        return std::nullopt;
      }
      value = next;
      ++at_;
    }
    return value;
  }

  Ipv6Reading fail(std::size_t offset) const { return {std::nullopt, offset}; }

  Ipv6Reading done() const {
    const std::size_t head = compressed_at_.value_or(count_);
    Groups groups{};
    for (std::size_t i = 0; i < head; ++i) {
      groups[i] = groups_[i];
    }
    const std::size_t tail = count_ - head;
    for (std::size_t i = 0; i < tail; ++i) {
      groups[groups.size() - tail + i] = groups_[head + i];
    }
    Ipv6Address address{};
    for (std::size_t i = 0; i < groups.size(); ++i) {
      address[2 * i] = static_cast<std::uint8_t>(groups[i] >> 8U);
      address[2 * i + 1] = static_cast<std::uint8_t>(groups[i] & 0xFFU);
    }
    return {address, at_};
  }

  std::string_view text_;
  std::size_t at_ = 0;
  Groups groups_{};
  std::size_t count_ = 0;
  // How many groups came before the "::", when there is one.
  std::optional<std::size_t> compressed_at_;
};

}  // namespace

Ipv6Reading read_ipv6(std::string_view text) {
  return Ipv6Reader(text).read();
}

std::string ipv6_full_text(const Ipv6Address& address) {
  std::string text;
  char group[8];
  for (const unsigned value : groups_of(address)) {
    std::snprintf(group, sizeof group, "%04x", value);
    text += text.empty() ? "" : ":";
    text += group;
  }
  return text;
}

std::string ipv6_short_text(const Ipv6Address& address) {
  const Groups groups = groups_of(address);
  std::size_t best_start = groups.size();
  std::size_t best_length = 1;
  for (std::size_t start = 0; start < groups.size();) {
    std::size_t end = start;
    while (end < groups.size() && groups[end] == 0) {
      ++end;
    }
    if (end - start > best_length) {
      best_start = start;
      best_length = end - start;
    }
    start = end == start ? start + 1 : end;
  }

  std::string text;
  char group[8];
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (i == best_start) {
      text += "::";
      i += best_length - 1;
      continue;
    }
    if (!text.empty() && text.back() != ':') {
      text += ':';
    }
    std::snprintf(group, sizeof group, "%x", groups[i]);
    text += group;
  }
  return text;
}

}  // namespace mt
