// The five-star score of the suggestion form without its images: which stars are lit and the
// score sent with the feedback. The stars' view binds Click to its five buttons.
#pragma once

namespace tr {

class StarScore {
 public:
  static constexpr int kStars = 5;
  // Star `index` (0 to 4) tapped: it and every star before it light up. Other indices are ignored.
  void Click(int index) {
    if (index >= 0 && index < kStars) _score = index;
  }
  bool IsYellow(int star) const { return star >= 0 && star <= _score; }
  // 0 when no star was tapped, else 1 to 5.
  int Score() const { return _score + 1; }

 private:
  int _score = -1;
};

}  // namespace tr
