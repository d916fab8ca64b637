#include "engine/core/data_error.h"

#include <cctype>
#include <tuple>
#include <vector>

namespace tr {

namespace {
std::string Describe(const std::string& file, const std::string& path, int line, int col, const std::string& what) {
  std::string s = file;
  if (line > 0) s += ":" + std::to_string(line) + ":" + std::to_string(col);
  if (!path.empty()) s += ": at " + path;
  return s + ": " + what;
}

// A minimal JSON walker used only to find where a value starts.
struct Scanner {
  std::string_view t;
  // Offset of the next unread byte, shared by all the methods. It is not rewound on failure, so a
  // Scanner serves for one search.
  size_t i = 0;
  void Ws() {
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
  }
  bool String(std::string* out) {
    if (i >= t.size() || t[i] != '"') return false;
    ++i;
    while (i < t.size() && t[i] != '"') {
      // Taking the backslash and the next character together keeps an escaped quote from ending
      // the string.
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
  // Steps over one whole value, calling itself for nested ones. Anything but a string, object or
  // array counts as a scalar that runs to the next comma, closing bracket or space; its spelling
  // is not checked.
  bool Skip() {
    Ws();
    if (i >= t.size()) return false;
    char c = t[i];
    if (c == '"') return String(nullptr);
    if (c == '{' || c == '[') {
      char close = c == '{' ? '}' : ']';
      ++i;
      Ws();
      // An empty container has to be caught here, because the loop below expects a key or a value
      // first.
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
    // No tokens are left, so the value starts here; with an empty token list this is the root
    // value.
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
        // The first matching key decides: if the rest of the path is not under it, later keys are
        // not tried.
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
        // stol throws for a token that is not a number or is too large, which means the path does
        // not exist in this array.
        want = std::stol(tok[k]);
      } catch (...) {
        return std::string_view::npos;
      }
      // Elements have no stored index, so they are skipped one by one. For index 2 in [1,2], two
      // values are skipped, no comma follows and the answer is npos.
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

// The base class is initialised before the members, so Describe reads f and p before they are
// moved from.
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
    for (size_t k; (k = part.find("~1")) != std::string::npos;) part.replace(k, 2, "/");
    // This must come after the ~1 step: "~01" stands for "~1", and undoing ~0 first would turn it
    // into "/".
    for (size_t k; (k = part.find("~0")) != std::string::npos;) part.replace(k, 2, "~");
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
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // nlohmann counts bytes from 1, so byte 5 is offset 4; 0 is kept from wrapping around.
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
      auto b = msg.find('\'', a + 9);
      if (auto at = text.find(msg.substr(a + 9, b - a - 9)); b != std::string::npos && at != std::string_view::npos)
        std::tie(l, c) = LineColumnOf(text, at);
    }
    if (auto k = msg.find("number overflow"); k != std::string::npos) msg = msg.substr(k);
    throw DataError(file, "", l, c, "not valid JSON: " + msg);
  }
}

void ThrowDataError(const std::string& file, std::string_view text, const std::string& pointer,
                    const std::string& message) {
  auto [l, c] = LocateJsonPointer(text, pointer);
  // DataError leaves an empty path out of its message, so the root is shown as "/".
  throw DataError(file, pointer.empty() ? "/" : pointer, l, c, message);
}

}  // namespace tr
