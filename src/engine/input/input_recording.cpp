/*
 * Writes input frames as checked text lines and reads them back for playing. Going out, Write
 * encodes a frame and folds runs of equal frames into a count, Line adds the check, and Close adds
 * the total. Coming in, Parse walks the whole text once through header, meta, frames and end, with
 * a LineReader for a line's fields, and stores runs that Next later hands out frame by frame.
 * EncodeInputFrame and ParseFrame must agree on the order of fields, as must the two meta escape
 * functions on their escapes.
 */
#include "engine/input/input_recording.h"

#include "engine/core/data_error.h"
#include "engine/core/log.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace tr {

namespace {

// The recorder passes data() to fprintf as a C string, so this has to stay a view of a whole
// literal with its terminating zero.
constexpr std::string_view kMagic = "TRINPUT";

// 16-bit check of a line: FNV-1a folded, enough to catch a flipped or lost character.
unsigned Check(std::string_view s) {
  // The start value and, in the loop, the prime of 32-bit FNV-1a. Changing either makes existing
  // recordings fail their check.
  uint32_t h = 2166136261u;
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  // The high half is XORed into the low one so that all 32 bits count: 0x12345678 gives 0x5678 ^
  // 0x1234 = 0x444c.
  return (h ^ (h >> 16)) & 0xffffu;
}

// A raw newline in a value would split its line in two for Parse. The backslash is doubled so that
// a value already holding a backslash and an n comes back as those two characters.
std::string EscapeMeta(const std::string& v) {
  std::string out;
  for (char c : v) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::string UnescapeMeta(std::string_view v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size()) {
      char n = v[++i];
      // Any character other than n and r stands for itself, which turns a doubled backslash into
      // one. A lone backslash at the very end has no partner and is kept by the other branch.
      out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      out += v[i];
    }
  }
  return out;
}

// Reads the fields of one line, reporting faults with the file, line and frame.
class LineReader {
 public:
  // Holds a view of the text and a reference to the file name, so both must outlive the reader.
  LineReader(std::string_view text, const std::string& file, int line, size_t frame)
      : t_(text), file_(file), line_(line), frame_(frame) {}

  // pos_ counts from 0, the reported column from 1. The number readers set pos_ back to the start
  // of the field before they call this.
  [[noreturn]] void Fail(const std::string& what) const {
    throw DataError(file_, "frame " + std::to_string(frame_), line_, int(pos_) + 1, what);
  }
  bool AtEnd() {
    Skip();
    return pos_ >= t_.size();
  }
  std::string_view Word(const char* what) {
    Skip();
    size_t b = pos_;
    while (pos_ < t_.size() && t_[pos_] != ' ') ++pos_;
    if (b == pos_) Fail(std::string("missing ") + what);
    return t_.substr(b, pos_ - b);
  }
  std::string_view Rest() {
    Skip();
    auto r = t_.substr(pos_);
    pos_ = t_.size();
    return r;
  }
  template <class I> I Int(const char* what, I lo, I hi) {
    // Skipping blanks before taking b makes an error point at the field itself and not at the gap
    // before it.
    Skip();
    size_t b = pos_;
    auto w = Word(what);
    I v{};
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // The number must fill the whole word: 12x stops at the x and is refused, and so is a value
    // too large for I.
    if (ec != std::errc() || p != w.data() + w.size()) {
      pos_ = b;
      Fail(std::string("bad ") + what + " '" + std::string(w) + "'");
    }
    if (v < lo || v > hi) {
      pos_ = b;
      Fail(fmt::format("{} {} is out of range ({} to {})", what, v, lo, hi));
    }
    return v;
  }
  float Float(const char* what) {
    Skip();
    size_t b = pos_;
    auto w = Word(what);
    float v = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // from_chars also accepts inf and nan, so finiteness needs its own test.
    if (ec != std::errc() || p != w.data() + w.size() || !std::isfinite(v)) {
      pos_ = b;
      Fail(std::string("bad ") + what + " '" + std::string(w) + "'");
    }
    return v;
  }
  void Done() {
    if (!AtEnd()) Fail("unexpected '" + std::string(Rest()) + "' at the end of the line");
  }

 private:
  void Skip() {
    while (pos_ < t_.size() && t_[pos_] == ' ') ++pos_;
  }
  std::string_view t_;
  const std::string& file_;
  int line_;
  size_t frame_;
  size_t pos_ = 0;
};

// Takes the fields in the order EncodeInputFrame writes them, after Parse has consumed the leading
// f. A fault throws out of the reader, so a half-filled frame is never returned.
InputFrame ParseFrame(LineReader& r) {
  InputFrame f;
  InputState& s = f.state;
  f.frameSeconds = r.Float("frame time");
  if (f.frameSeconds < 0 || f.frameSeconds > 10) r.Fail(fmt::format("frame time {} is out of range (0 to 10 s)", f.frameSeconds));
  s.screenWidth = r.Int<int>("screen width", 1, 100000);
  s.screenHeight = r.Int<int>("screen height", 1, 100000);
  s.mousePosition.x = r.Float("mouse x");
  s.mousePosition.y = r.Float("mouse y");
  s.mouseHeld = r.Int<uint8_t>("mouse held", 0, 255);
  s.mouseDown = r.Int<uint8_t>("mouse down", 0, 255);
  s.mouseUp = r.Int<uint8_t>("mouse up", 0, 255);
  // One bit per key: with ten keys before Count the largest mask is (1 << 10) - 1 = 1023. A key
  // added before Count widens the range by itself.
  const uint32_t keyMax = (1u << unsigned(KeyCode::Count)) - 1;
  s.keysHeld = r.Int<uint32_t>("keys held", 0, keyMax);
  s.keysDown = r.Int<uint32_t>("keys down", 0, keyMax);
  s.keysUp = r.Int<uint32_t>("keys up", 0, keyMax);
  int n = r.Int<int>("touch count", 0, Input::kMaxTouches);
  for (int i = 0; i < n; ++i) {
    Touch t;
    t.fingerId = r.Int<int>("finger id", 0, 1000);
    // The range check makes the cast land on a real phase; it relies on Canceled staying the last
    // enumerator.
    t.phase = TouchPhase(r.Int<int>("touch phase", 0, int(TouchPhase::Canceled)));
    t.position.x = r.Float("touch x");
    t.position.y = r.Float("touch y");
    t.deltaPosition.x = r.Float("touch dx");
    t.deltaPosition.y = r.Float("touch dy");
    s.touches.push_back(t);
  }
  r.Done();
  return f;
}

}  // namespace

std::string EncodeInputFrame(const InputFrame& f) {
  const InputState& s = f.state;
  // fmt writes the shortest text that reads back as the same float.
  std::string out = fmt::format("f {} {} {} {} {} {} {} {} {} {} {} {}", f.frameSeconds, s.screenWidth, s.screenHeight,
                                s.mousePosition.x, s.mousePosition.y, s.mouseHeld, s.mouseDown, s.mouseUp, s.keysHeld,
                                s.keysDown, s.keysUp, s.touches.size());
  for (const Touch& t : s.touches)
    out += fmt::format(" {} {} {} {} {} {}", t.fingerId, int(t.phase), t.position.x, t.position.y, t.deltaPosition.x,
                       t.deltaPosition.y);
  return out;
}

// --- recorder ---------------------------------------------------------------------------------

InputRecorder::InputRecorder(const std::string& path, const std::map<std::string, std::string>& meta) : path_(path) {
  // Checked before the file is opened, so a bad key throws without emptying an existing recording.
  // A blank inside a key would make Parse read its tail as part of the value.
  for (auto& [k, v] : meta)
    if (k.empty() || k.find_first_of(" \n\r") != std::string::npos)
      throw std::invalid_argument("input recording meta key '" + k + "' must be one word");
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) throw std::runtime_error("cannot create input recording " + path + ": " + std::strerror(errno));
  if (std::fprintf(file_, "%s %d\n", kMagic.data(), kVersion) < 0) failed_ = true;
  for (auto& [k, v] : meta) Line("meta " + k + " " + EscapeMeta(v));
  if (!failed_ && std::fputs("frames\n", file_) < 0) failed_ = true;
}

InputRecorder::~InputRecorder() {
  // Input does not own the recorder, so it must let go of the pointer before the object dies.
  if (Input::recorder() == this) Input::AttachRecorder(nullptr);
  Close();
}

void InputRecorder::Line(const std::string& payload) {
  if (failed_ || !file_) return;
  // The check covers the payload alone, without the blank and star that follow; Parse cuts the
  // line at the same place.
  std::string l = fmt::format("{} *{:04x}\n", payload, Check(payload));
  if (std::fwrite(l.data(), 1, l.size(), file_) != l.size()) {
    failed_ = true;
    log::Error("input recording {}: write failed ({}); the rest of this session is not recorded", path_,
               std::strerror(errno));
  }
}

void InputRecorder::FlushRepeats() {
  if (repeats_ > 0) Line("r " + std::to_string(repeats_));
  repeats_ = 0;
}

void InputRecorder::Write(const InputFrame& f) {
  if (!file_) return;
  std::string payload = EncodeInputFrame(f);
  ++frames_;
  // Frames are compared as encoded text. last_ starts empty and a payload starts with f, so the
  // first frame always gets its own line. Frames A A A B come out as A, r 2, B.
  if (payload == last_) {
    ++repeats_;
    return;
  }
  // The pending count has to go out before the new frame, because a repeat line refers to the
  // frame line above it.
  FlushRepeats();
  Line(payload);
  last_ = std::move(payload);
  // Every so often to disk, so a crash still leaves most of the session.
  if (frames_ % 256 == 0 && file_) std::fflush(file_);
}

void InputRecorder::Close() {
  // A second call does nothing, so the destructor can follow an explicit Close.
  if (!file_) return;
  FlushRepeats();
  Line("end " + std::to_string(frames_));
  // fclose writes out what is still buffered, so a full disk may show up only here.
  if (std::fclose(file_) != 0 && !failed_) {
    failed_ = true;
    log::Error("input recording {}: closing failed ({})", path_, std::strerror(errno));
  }
  file_ = nullptr;
}

// --- replayer ---------------------------------------------------------------------------------

InputReplayer::InputReplayer(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(path, "", 0, 0, "cannot open input recording");
  std::stringstream ss;
  ss << in.rdbuf();
  Parse(ss.str(), path);
}

InputReplayer InputReplayer::FromText(const std::string& text, const std::string& name) {
  InputReplayer r;
  r.Parse(text, name);
  return r;
}

InputReplayer::~InputReplayer() {
  if (Input::replayer() == this) Input::AttachReplayer(nullptr);
}

// Everything kept is copied out of the text, so the views into it need to live only for this call.
void InputReplayer::Parse(const std::string& text, const std::string& file) {
  constexpr uint64_t kMaxFrames = uint64_t(1) << 32;
  std::string_view all(text);
  size_t pos = 0;
  int lineNo = 0;
  // Frames read so far, repeats included, which is also the zero-based number of the frame that
  // errors name.
  uint64_t total = 0;
  enum { Header, Meta, Frames, Ended } stage = Header;
  while (pos < all.size()) {
    size_t nl = all.find('\n', pos);
    bool complete = nl != std::string_view::npos;
    std::string_view line = all.substr(pos, complete ? nl - pos : std::string_view::npos);
    pos = complete ? nl + 1 : all.size();
    ++lineNo;
    // The check was taken without a carriage return, so a file whose line ends became CR LF still
    // matches.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (stage == Ended) {
      if (line.empty() && !complete) break;
      LineReader(line, file, lineNo, total).Fail("text after the end line");
    }
    if (stage == Header) {
      LineReader r(line, file, lineNo, 0);
      if (r.Word("header") != kMagic) r.Fail("not an input recording (the first line should be 'TRINPUT 1')");
      int v = r.Int<int>("version", 0, 1 << 30);
      if (v != InputRecorder::kVersion)
        r.Fail(fmt::format("unsupported recording version {} (this build reads version {})", v, InputRecorder::kVersion));
      r.Done();
      stage = Meta;
      continue;
    }
    if (stage == Meta && line == "frames") {
      stage = Frames;
      continue;
    }
    // Every other line ends in its check.
    size_t star = line.rfind(" *");
    LineReader whole(line, file, lineNo, total);
    if (!complete) whole.Fail(fmt::format("the recording is cut off in the middle of a line after {} frames (truncated)", total));
    if (star == std::string_view::npos) whole.Fail("line has no check (damaged)");
    // The cut is at the last blank and star, since a meta value may contain that pair itself.
    std::string_view payload = line.substr(0, star);
    unsigned want = 0;
    std::string_view hex = line.substr(star + 2);
    auto [p, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), want, 16);
    if (ec != std::errc() || p != hex.data() + hex.size() || hex.size() != 4 || want != Check(payload))
      whole.Fail("line does not match its check (damaged)");
    LineReader r(payload, file, lineNo, total);
    std::string_view kind = r.Word("line kind");
    if (stage == Meta) {
      if (kind != "meta") r.Fail("expected a meta line or 'frames'");
      std::string key(r.Word("meta key"));
      // If a key occurs twice, the later value wins.
      meta_[key] = UnescapeMeta(r.Rest());
      continue;
    }
    if (kind == "f") {
      runs_.push_back({ParseFrame(r), 1});
      ++total;
    } else if (kind == "r") {
      if (runs_.empty()) r.Fail("a repeat before any frame");
      uint64_t n = r.Int<uint64_t>("repeat count", 1, kMaxFrames);
      r.Done();
      // The frame line itself counts as one, so f followed by r 2 makes a run of 3.
      runs_.back().count += n;
      total += n;
    } else if (kind == "end") {
      uint64_t n = r.Int<uint64_t>("frame count", 0, kMaxFrames);
      r.Done();
      if (n != total) r.Fail(fmt::format("the end line counts {} frames but the recording holds {}", n, total));
      stage = Ended;
    } else {
      r.Fail("unknown line kind '" + std::string(kind) + "'");
    }
    // Both the earlier total and n are at most 2^32, so the 64-bit sum cannot wrap before this
    // test.
    if (total > kMaxFrames) r.Fail("too many frames");
  }
  if (stage == Header) throw DataError(file, "", 1, 1, "empty file, not an input recording");
  if (stage != Ended)
    throw DataError(file, "frame " + std::to_string(total), lineNo + 1, 1,
                    fmt::format("the recording stops after {} frames without its end line (truncated)", total));
  frames_ = total;
}

bool InputReplayer::Next(InputFrame& out) {
  // Moves on only when the next frame is wanted. Runs of 3 and 1 give the first frame three times,
  // then the second, then false.
  while (run_ < runs_.size() && inRun_ >= runs_[run_].count) {
    ++run_;
    inRun_ = 0;
  }
  if (run_ >= runs_.size()) return false;
  out = runs_[run_].frame;
  ++inRun_;
  ++next_;
  return true;
}

}  // namespace tr
