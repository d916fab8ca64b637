/*
 * Turns JSON that cannot be parsed or used into errors of one line naming the file, the place and
 * the reason. ParseJson checks nesting first, then parses, and rethrows the parser's exceptions
 * with a line and column. ThrowDataError serves values found wrong after parsing:
 * LocateJsonPointer splits the pointer, Scanner walks the text again to the value, and
 * LineColumnOf turns the offset into a position. Both end in DataError, whose message Describe
 * escapes and shortens. A line of 0 means the place is unknown and is left out of the message.
 */
#include "engine/core/data_error.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <tuple>
#include <vector>

namespace tr {

namespace {
// Length of the valid UTF-8 sequence starting at s[i], or 0.
size_t Utf8Length(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The top bits of the first byte give the length, so 0xC3 (binary 110 in front) starts a pair; a
  // stray continuation byte matches nothing and gives 0.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

// One printable line of at most `limit` bytes: control characters and bytes that are not UTF-8
// are written as escapes, and a long text keeps its head and tail around "...".
std::string OneLine(std::string_view s, size_t limit) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = Utf8Length(s, i);
    if (n == 1 && c >= 0x20 && c != 0x7F) {
      out += char(c);
    } else if (n > 1) {
      out.append(s.substr(i, n));
    } else {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
      // n is 0 for a byte that is not UTF-8; without this the loop would never move on.
      n = 1;
    }
    i += n;
  }
  if (out.size() <= limit) return out;
  // A limit of 160 gives 106 bytes of head, 51 of tail and 3 dots. Both cuts below only shorten
  // their part, so the limit holds. The limit must leave room for the dots, as the sizes are
  // unsigned.
  size_t head = limit * 2 / 3, tail = limit - head - 3;
  // Cut at character boundaries, so the line stays UTF-8.
  while (head > 0 && (static_cast<unsigned char>(out[head]) & 0xC0) == 0x80) --head;
  size_t from = out.size() - tail;
  while (from < out.size() && (static_cast<unsigned char>(out[from]) & 0xC0) == 0x80) ++from;
  return out.substr(0, head) + "..." + out.substr(from);
}

// One short line, however long or strange the path and the reason are.
std::string Describe(const std::string& file, const std::string& path, int line, int col, const std::string& what) {
  std::string s = OneLine(file, 160);
  if (line > 0) {
    s += ':';
    s += std::to_string(line);
    s += ':';
    s += std::to_string(col);
  }
  if (!path.empty()) s += ": at " + OneLine(path, 120);
  return s + ": " + OneLine(what, 240);
}

// The first place where arrays and objects open deeper than kMaxJsonDepth, with the JSON pointer
// of the value that opens there. A linear pass, so it costs nothing beside the parse.
struct TooDeep {
  size_t offset;
  std::string pointer;
};
std::optional<TooDeep> FindTooDeep(std::string_view t) {
  struct Level {
    bool object;
    size_t index = 0;
    std::string key;
  };
  // An explicit stack in place of recursion, so deeply nested text cannot exhaust the call stack
  // here.
  std::vector<Level> stack;
  // True where the next string is a key: after '{' and after a comma in an object. Strings
  // elsewhere are values and are passed over.
  bool expectKey = false;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c == '"') {
      size_t start = ++i;
      while (i < t.size() && t[i] != '"') i += t[i] == '\\' ? 2 : 1;
      // An escape at the very end can carry i past the text, hence the min.
      if (expectKey && !stack.empty()) stack.back().key = std::string(t.substr(start, std::min(i, t.size()) - start));
      expectKey = false;
    } else if (c == '{' || c == '[') {
      // The stack holds the containers around this one, so opening one more than kMaxJsonDepth
      // stops here. Their keys and indexes lead to the new value: index 2, then key "a/b", gives
      // /2/a~1b.
      if (int(stack.size()) >= kMaxJsonDepth) {
        std::string p;
        for (const Level& l : stack) {
          p += '/';
          if (!l.object) {
            p += std::to_string(l.index);
            continue;
          }
          for (char k : l.key) {
            if (k == '~' || k == '/') {
              p += '~';
              p += k == '~' ? '0' : '1';
            } else {
              p += k;
            }
          }
        }
        return TooDeep{i, p};
      }
      stack.push_back(Level{c == '{', 0, {}});
      expectKey = c == '{';
    } else if (c == '}' || c == ']') {
      if (!stack.empty()) stack.pop_back();
      expectKey = false;
    } else if (c == ',' && !stack.empty()) {
      ++stack.back().index;
      expectKey = stack.back().object;
    }
  }
  return std::nullopt;
}

// A minimal JSON walker used only to find where a value starts.
struct Scanner {
  std::string_view t;
  size_t i = 0;
  void Ws() {
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
  }
  bool String(std::string* out) {
    if (i >= t.size() || t[i] != '"') return false;
    ++i;
    while (i < t.size() && t[i] != '"') {
      if (t[i] == '\\' && i + 1 < t.size()) {
        if (out) out->push_back(t[i + 1]);
        i += 2;
      } else {
        if (out) out->push_back(t[i]);
        ++i;
      }
    }
    if (i >= t.size()) return false;
    ++i;
    return true;
  }
  // Moves i past one value, and answers false where the text breaks off or a mark is missing.
  // Calls itself once per level of nesting.
  bool Skip() {
    Ws();
    if (i >= t.size()) return false;
    char c = t[i];
    if (c == '"') return String(nullptr);
    if (c == '{' || c == '[') {
      char close = c == '{' ? '}' : ']';
      ++i;
      Ws();
      if (i < t.size() && t[i] == close) return ++i, true;
      while (i < t.size()) {
        if (c == '{') {
          Ws();
          if (!String(nullptr)) return false;
          Ws();
          if (i >= t.size() || t[i] != ':') return false;
          ++i;
        }
        if (!Skip()) return false;
        Ws();
        if (i < t.size() && t[i] == ',') {
          ++i;
          continue;
        }
        if (i < t.size() && t[i] == close) return ++i, true;
        return false;
      }
      return false;
    }
    while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']' && !std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    return true;
  }
  // Finds the value for tokens[k..]; returns its offset or npos.
  size_t Find(const std::vector<std::string>& tok, size_t k) {
    Ws();
    // In {"a":[5,7]} the tokens a and 1 end here with i = 8, the offset of the 7; no tokens at all
    // give the start of the root value.
    if (k == tok.size()) return i;
    if (i >= t.size()) return std::string_view::npos;
    if (t[i] == '{') {
      ++i;
      while (true) {
        Ws();
        std::string key;
        if (!String(&key)) return std::string_view::npos;
        Ws();
        if (i >= t.size() || t[i] != ':') return std::string_view::npos;
        ++i;
        if (key == tok[k]) return Find(tok, k + 1);
        if (!Skip()) return std::string_view::npos;
        Ws();
        if (i < t.size() && t[i] == ',') {
          ++i;
          continue;
        }
        return std::string_view::npos;
      }
    }
    if (t[i] == '[') {
      ++i;
      long want = -1;
      try {
        // stol throws when the token does not start with a number, so a name used on an array
        // finds nothing.
        want = std::stol(tok[k]);
      } catch (...) {
        return std::string_view::npos;
      }
      for (long n = 0;; ++n) {
        Ws();
        if (n == want) return Find(tok, k + 1);
        if (!Skip()) return std::string_view::npos;
        Ws();
        if (i < t.size() && t[i] == ',') {
          ++i;
          continue;
        }
        return std::string_view::npos;
      }
    }
    return std::string_view::npos;
  }
};
}  // namespace

// The base class is built before the members, so Describe reads f and p before they are moved
// from.
DataError::DataError(std::string f, std::string p, int l, int c, const std::string& what)
    : std::runtime_error(Describe(f, p, l, c, what)), file(std::move(f)), path(std::move(p)), line(l), column(c) {}

std::pair<int, int> LineColumnOf(std::string_view text, size_t offset) {
  int line = 1, col = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return {line, col};
}

std::pair<int, int> LocateJsonPointer(std::string_view text, std::string_view pointer) {
  std::vector<std::string> tok;
  size_t p = 0;
  while (p < pointer.size()) {
    if (pointer[p] == '/') ++p;
    size_t e = pointer.find('/', p);
    std::string part(pointer.substr(p, e == std::string_view::npos ? std::string_view::npos : e - p));
    // JSON pointer escapes
    for (size_t k; (k = part.find("~1")) != std::string::npos;) part.replace(k, 2, 1, '/');
    for (size_t k; (k = part.find("~0")) != std::string::npos;) part.replace(k, 2, 1, '~');
    tok.push_back(part);
    if (e == std::string_view::npos) break;
    p = e;
  }
  Scanner s{text};
  size_t off = s.Find(tok, 0);
  if (off == std::string_view::npos) return {0, 0};
  return LineColumnOf(text, off);
}

nlohmann::json ParseJson(std::string_view text, const std::string& file) {
  // Refused before parsing: the parser itself copes, but everything that walks a value after it
  // (printing it, building objects from it) recurses once a level.
  if (auto deep = FindTooDeep(text)) {
    auto [l, c] = LineColumnOf(text, deep->offset);
    throw DataError(file, deep->pointer.empty() ? "/" : deep->pointer, l, c,
                    "arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  }
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // The parser counts bytes from 1, so byte 5 is offset 4.
    size_t off = e.byte > 0 ? e.byte - 1 : 0;
    auto [l, c] = LineColumnOf(text, off);
    std::string msg = e.what();
    // nlohmann's text repeats the position; keep its reason only.
    if (auto k = msg.find("syntax error"); k != std::string::npos) msg = msg.substr(k);
    throw DataError(file, "", l, c, "not valid JSON: " + msg);
  } catch (const nlohmann::json::out_of_range& e) {
    // A number too large for a double ("1e999"): nlohmann gives no offset, only the number.
    std::string msg = e.what();
    int l = 0, c = 0;
    if (auto a = msg.find("parsing '"); a != std::string::npos) {
      // The 9 is the length of "parsing '", so the number lies between a + 9 and b. If it is not
      // found in the text, l and c stay 0.
      auto b = msg.find('\'', a + 9);
      if (auto at = text.find(msg.substr(a + 9, b - a - 9)); b != std::string::npos && at != std::string_view::npos)
        std::tie(l, c) = LineColumnOf(text, at);
    }
    if (auto k = msg.find("number overflow"); k != std::string::npos) msg = msg.substr(k);
    throw DataError(file, "", l, c, "not valid JSON: " + msg);
  }
}

std::string JsonBrief(const nlohmann::json& v) {
  constexpr size_t kLimit = 40;
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // The replace handler keeps dump from throwing on bytes that are not UTF-8.
    if (s.size() <= kLimit) return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return "a text of " + std::to_string(s.size()) + " bytes";
  }
  if (v.is_array() || v.is_object()) {
    // Printed only when small and shallow: printing recurses, and a message should stay short.
    bool flat = v.size() <= 8;
    // An element may be a container only if it is empty, which bounds the recursion to one level
    // below v. [1,[],2] can be printed, while [1,[2]] becomes "an array of 2 values".
    for (auto it = v.begin(); flat && it != v.end(); ++it) flat = !it->is_structured() || it->empty();
    if (flat) {
      std::string s = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      if (s.size() <= kLimit) return s;
    }
    return std::string(v.is_array() ? "an array of " : "an object of ") + std::to_string(v.size()) +
           (v.is_array() ? " values" : " keys");
  }
  return v.dump();
}

void ThrowDataError(const std::string& file, std::string_view text, const std::string& pointer,
                    const std::string& message) {
  // text must be the one the pointer's value was parsed from, or the position means nothing.
  auto [l, c] = LocateJsonPointer(text, pointer);
  // An empty pointer means the root; Describe omits an empty path, so it is written as "/".
  throw DataError(file, pointer.empty() ? "/" : pointer, l, c, message);
}

}  // namespace tr
