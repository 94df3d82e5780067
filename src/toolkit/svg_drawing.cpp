/*
 * Parses a small subset of SVG into outlines of moves, lines, cubic curves and closes, and replays
 * them with cairo. Text goes through MarkupReader, which yields tags, and then SvgParser, which
 * reads attribute values with NumberReader and appends one shape per element to the drawing it
 * builds. Rounded corners, circles and path arcs become curves in Ellipse, so Draw needs no arc
 * handling. Parsing is strict: an unknown element, attribute or colour ends it with an error
 * message instead of being skipped. Tags are views into the input text, which must stay alive
 * until parsing ends.
 */
#include "toolkit/svg_drawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace sorvel::toolkit {
namespace {

using Unexpected = std::unexpected<std::string>;

// For markup that may be good SVG but is not supported here; malformed input gets its own message
// through Unexpected directly.
Unexpected Outside(std::string_view what) {
  return Unexpected(std::string(what) + " is outside the part of SVG drawn here");
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == ':' || c == '.';
}

// Both views point into the text given to MarkupReader, so nothing is copied or decoded.
struct Attribute {
  std::string_view name;
  std::string_view value;
};

// One start tag, with its attributes in document order.
struct Element {
  std::string_view name;
  std::vector<Attribute> attributes;
  bool empty = false;  // written <name ... />
};

// Reads the markup of a plain SVG file: start and end tags, attributes in quotes, and white space
// between them. Declarations, comments, text and character references are refused.
class MarkupReader {
 public:
  explicit MarkupReader(std::string_view text) : text_(text) {}

  void SkipSpace() {
    while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
  }
  // The cursor at_ never passes the end of the text, which the substr calls here rely on: substr
  // throws when its start lies beyond the end.
  bool AtEnd() const { return at_ >= text_.size(); }
  bool AtEndTag() const { return text_.substr(at_, 2) == "</"; }

  // Reads one tag from '<' to '>' or '/>' and leaves the cursor just after it. On an error the
  // cursor stays where reading stopped, which is the byte offset Describe reports.
  std::expected<Element, std::string> StartTag() {
    if (AtEnd() || text_[at_] != '<') return Unexpected(Describe("text between elements"));
    ++at_;
    if (!AtEnd() && (text_[at_] == '?' || text_[at_] == '!'))
      return Outside(text_[at_] == '?' ? "an XML declaration" : "a comment or declaration");
    Element element;
    element.name = Name();
    if (element.name.empty()) return Unexpected(Describe("a tag without a name"));
    for (;;) {
      // The space is remembered because it is optional before '>' and '/>' but required before an
      // attribute: a="1"b="2" is refused.
      const bool spaced = SkipSpaceCounting();
      if (AtEnd()) return Unexpected("the tag <" + std::string(element.name) + "> is not closed");
      if (text_.substr(at_, 2) == "/>") {
        at_ += 2;
        element.empty = true;
        return element;
      }
      if (text_[at_] == '>') {
        ++at_;
        return element;
      }
      const std::string_view name = Name();
      if (name.empty() || !spaced) return Unexpected(Describe("a malformed attribute"));
      SkipSpace();
      if (AtEnd() || text_[at_] != '=') return Unexpected("the attribute " + std::string(name) + " has no value");
      ++at_;
      SkipSpace();
      if (AtEnd() || (text_[at_] != '"' && text_[at_] != '\''))
        return Unexpected("the value of " + std::string(name) + " is not in quotes");
      const char quote = text_[at_++];
      // The value ends at the same kind of quote that opened it, so the other kind may appear
      // inside.
      const size_t end = text_.find(quote, at_);
      if (end == std::string_view::npos) return Unexpected("the value of " + std::string(name) + " is not closed");
      const std::string_view value = text_.substr(at_, end - at_);
      // The value is handed on as a raw view, so a reference such as &amp; would reach the number
      // and colour readers undecoded.
      if (value.find('&') != std::string_view::npos) return Outside("a character reference in " + std::string(name));
      element.attributes.push_back({name, value});
      at_ = end + 1;
    }
  }

  // Reads </name>, the end of the element `name`.
  std::expected<void, std::string> EndTag(std::string_view name) {
    const std::string want = "</" + std::string(name);
    if (text_.substr(at_, want.size()) != want) return Unexpected("<" + std::string(name) + "> is not closed");
    at_ += want.size();
    SkipSpace();
    // The comparison above matches just the beginning of the name. For rect, the tag </rects> gets
    // past it and is refused here, since 's' is not '>'.
    if (AtEnd() || text_[at_] != '>') return Unexpected(Describe("a malformed end tag"));
    ++at_;
    return {};
  }

 private:
  std::string_view Name() {
    const size_t start = at_;
    while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }

  bool SkipSpaceCounting() {
    const size_t start = at_;
    SkipSpace();
    return at_ > start;
  }

  std::string Describe(std::string_view what) const { return std::string(what) + " at byte " + std::to_string(at_); }

  std::string_view text_;
  size_t at_ = 0;
};

// The numbers of an attribute or of path data, separated by white space and commas.
class NumberReader {
 public:
  explicit NumberReader(std::string_view text) : text_(text) {}

  void SkipSeparators() {
    while (at_ < text_.size() && (IsSpace(text_[at_]) || text_[at_] == ',')) ++at_;
  }
  // Skips separators first, so it moves the cursor, and trailing spaces or commas count as the
  // end.
  bool AtEnd() {
    SkipSeparators();
    return at_ >= text_.size();
  }
  // Returns the next character after any separators without consuming it, or a null character at
  // the end.
  char Peek() { return AtEnd() ? '\0' : text_[at_]; }
  char Take() { return AtEnd() ? '\0' : text_[at_++]; }

  // Reads the longest number at the cursor and stops right behind it, so "10-5" gives 10 and then
  // -5 without a separator. On failure it returns nothing, and the cursor has moved past
  // separators only.
  std::optional<double> Number() {
    SkipSeparators();
    size_t start = at_;
    if (start < text_.size() && text_[start] == '+') ++start;  // from_chars takes no plus sign
    double value = 0;
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + text_.size(), value);
    // from_chars also accepts "inf" and "nan", which would spoil all later geometry, so they are
    // refused here.
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    at_ = static_cast<size_t>(end - text_.data());
    return value;
  }

  // An arc's flag: one digit, 0 or 1, which may stand right against the next number.
  std::optional<bool> Flag() {
    SkipSeparators();
    if (at_ >= text_.size() || (text_[at_] != '0' && text_[at_] != '1')) return std::nullopt;
    // Takes a single digit where Number() would take the whole run: in "0110" the two flags are 0
    // and 1, and the 10 is left as the next number.
    return text_[at_++] == '1';
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

// The whole text must be one number, which need not be an integer: "1.5" is accepted, while
// "12px", "1 2" and an empty text give nothing.
std::optional<double> WholeNumber(std::string_view text) {
  NumberReader reader(text);
  const std::optional<double> value = reader.Number();
  return value && reader.AtEnd() ? value : std::nullopt;
}

}  // namespace

// Turns the markup into shapes in drawing order, refusing what it does not know.
class SvgParser {
 public:
  using Shape = SvgDrawing::Shape;
  using Step = SvgDrawing::Step;
  using Kind = Step::Kind;

  // Expects one <svg> root holding a flat list of shapes. An element that is not self-closing must
  // be followed by its own end tag, with only white space between, so nested elements are refused.
  // The first error ends the parse and the partly built drawing is never returned.
  std::expected<SvgDrawing, std::string> Parse(std::string_view svg) {
    MarkupReader reader(svg);
    reader.SkipSpace();
    auto root = reader.StartTag();
    if (!root) return Unexpected(root.error());
    if (root->name != "svg") return Unexpected("the document is no <svg> but <" + std::string(root->name) + ">");
    if (auto box = RootBox(*root); !box) return Unexpected(box.error());
    if (!root->empty) {
      for (;;) {
        reader.SkipSpace();
        if (reader.AtEnd() || reader.AtEndTag()) break;
        auto element = reader.StartTag();
        if (!element) return Unexpected(element.error());
        if (auto shape = ShapeOf(*element); !shape) return Unexpected(shape.error());
        if (!element->empty) {
          reader.SkipSpace();
          if (auto end = reader.EndTag(element->name); !end) return Unexpected(end.error());
        }
      }
      // The loop also stops at the end of the text, and this call then reports that <svg> is not
      // closed.
      if (auto end = reader.EndTag("svg"); !end) return Unexpected(end.error());
    }
    reader.SkipSpace();
    if (!reader.AtEnd()) return Unexpected(std::string("there is more after </svg>"));
    // Moves the member out, which leaves this parser spent; SvgDrawing::Parse makes a new one for
    // each document.
    return std::move(drawing_);
  }

 private:
  // Sets the drawing's coordinate box. A viewBox wins over width and height wherever it stands
  // among the attributes, but those two are still checked. Both ways give a box with sides above
  // 0, which Draw needs because it divides by them.
  std::expected<void, std::string> RootBox(const Element& root) {
    std::optional<double> width, height;
    bool hasViewBox = false;
    for (const Attribute& a : root.attributes) {
      if (a.name == "xmlns") continue;
      if (a.name == "width" || a.name == "height") {
        const std::optional<double> value = WholeNumber(a.value);
        if (!value || *value <= 0) return Unexpected(Invalid(a, "svg"));
        (a.name == "width" ? width : height) = value;
      } else if (a.name == "viewBox") {
        NumberReader numbers(a.value);
        double values[4];
        for (double& v : values) {
          const std::optional<double> n = numbers.Number();
          if (!n) return Unexpected(Invalid(a, "svg"));
          v = *n;
        }
        // Fewer than four numbers failed in the loop; this catches extra ones and an empty or
        // negative size.
        if (!numbers.AtEnd() || values[2] <= 0 || values[3] <= 0) return Unexpected(Invalid(a, "svg"));
        drawing_.box_ = {values[0], values[1], values[2], values[3]};
        hasViewBox = true;
      } else {
        return Outside(Named(a, "svg"));
      }
    }
    if (hasViewBox) return {};
    if (!width || !height) return Unexpected(std::string("<svg> has neither a viewBox nor a width and a height"));
    // Without a viewBox one unit is one unit of the given size: width 32 and height 16 give the
    // box 0, 0, 32, 16.
    drawing_.box_ = {0, 0, *width, *height};
    return {};
  }

  // Handles the paint and stroke attributes common to all shapes and sets the rest aside for the
  // outline reader of the element's kind, which refuses the ones it does not know.
  std::expected<void, std::string> ShapeOf(const Element& element) {
    Shape shape;
    shape.fill.none = false;  // black unless the shape says otherwise
    std::vector<Attribute> geometry;
    for (const Attribute& a : element.attributes) {
      if (a.name == "fill" || a.name == "stroke") {
        const std::optional<SvgDrawing::Paint> paint = ParsePaint(a.value);
        if (!paint) return Outside("the colour " + Quoted(a, element.name) + " (none, #rgb and #rrggbb are drawn)");
        (a.name == "fill" ? shape.fill : shape.stroke) = *paint;
      } else if (a.name == "stroke-width") {
        const std::optional<double> width = WholeNumber(a.value);
        if (!width || *width < 0) return Unexpected(Invalid(a, element.name));
        shape.strokeWidth = *width;
      } else if (a.name == "stroke-linecap") {
        if (a.value == "butt") shape.cap = CAIRO_LINE_CAP_BUTT;
        else if (a.value == "round") shape.cap = CAIRO_LINE_CAP_ROUND;
        else if (a.value == "square") shape.cap = CAIRO_LINE_CAP_SQUARE;
        else return Unexpected(Invalid(a, element.name));
      } else if (a.name == "stroke-linejoin") {
        if (a.value == "miter") shape.join = CAIRO_LINE_JOIN_MITER;
        else if (a.value == "round") shape.join = CAIRO_LINE_JOIN_ROUND;
        else if (a.value == "bevel") shape.join = CAIRO_LINE_JOIN_BEVEL;
        else return Unexpected(Invalid(a, element.name));
      } else {
        // Cannot be judged yet, since which names are allowed depends on the element.
        geometry.push_back(a);
      }
    }
    std::expected<void, std::string> outlined = element.name == "path"     ? PathOutline(geometry, shape)
                                                 : element.name == "rect"   ? RectOutline(geometry, shape)
                                                 : element.name == "circle" ? CircleOutline(geometry, shape)
                                                                            : Outside("<" + std::string(element.name) + ">");
    if (!outlined) return outlined;
    // A shape of zero size is kept with an empty outline, for which Draw paints nothing.
    drawing_.shapes_.push_back(std::move(shape));
    return {};
  }

  // Reads the named number attributes of an element (absent ones are 0), refusing any other.
  std::expected<void, std::string> Numbers(const std::vector<Attribute>& attributes, std::string_view element,
                                           std::initializer_list<std::pair<std::string_view, double*>> wanted) {
    for (const Attribute& a : attributes) {
      // Each wanted name is paired with a pointer to the caller's variable, which is written in
      // place; an absent attribute leaves the caller's starting value, and a repeated one
      // overwrites the earlier value.
      auto it = std::ranges::find(wanted, a.name, &std::pair<std::string_view, double*>::first);
      if (it == wanted.end()) return Outside(Named(a, element));
      const std::optional<double> value = WholeNumber(a.value);
      if (!value) return Unexpected(Invalid(a, element));
      *it->second = *value;
    }
    return {};
  }

  // Builds the outline clockwise on screen, starting at the top edge. The two radii are settled
  // before any step is added, because the straight edges end where the corner arcs begin.
  std::expected<void, std::string> RectOutline(const std::vector<Attribute>& attributes, Shape& shape) {
    double x = 0, y = 0, width = 0, height = 0, rx = -1, ry = -1;  // a negative radius: not given
    if (auto read = Numbers(attributes, "rect", {{"x", &x}, {"y", &y}, {"width", &width}, {"height", &height},
                                                  {"rx", &rx}, {"ry", &ry}});
        !read)
      return read;
    if (width < 0 || height < 0) return Unexpected(std::string("<rect> has a negative size"));
    if (width == 0 || height == 0) return {};  // drawn as nothing
    // One radius given serves for both; neither is larger than half the side it rounds.
    if (rx < 0) rx = std::max(ry, 0.0);
    // rx has already taken over ry if it was missing, so with neither given both become 0. With ry
    // 4 alone on a rectangle 6 wide and 10 high, both start as 4 and the limits below give rx 3
    // and ry 4.
    if (ry < 0) ry = rx;
    rx = std::min(rx, width / 2);
    ry = std::min(ry, height / 2);
    std::vector<Step>& o = shape.outline;
    if (rx == 0 || ry == 0) {
      o = {At(Kind::Move, x, y), At(Kind::Line, x + width, y), At(Kind::Line, x + width, y + height),
           At(Kind::Line, x, y + height), {.kind = Kind::Close}};
      return {};
    }
    constexpr double quarter = std::numbers::pi / 2;
    o.push_back(At(Kind::Move, x + rx, y));
    o.push_back(At(Kind::Line, x + width - rx, y));
    // With y pointing down, the angle -quarter is the top of the ellipse and 0 its right side.
    // Each corner starts where the line before it ended, as Ellipse adds no move of its own.
    Ellipse(o, x + width - rx, y + ry, rx, ry, 0, -quarter, quarter);
    o.push_back(At(Kind::Line, x + width, y + height - ry));
    Ellipse(o, x + width - rx, y + height - ry, rx, ry, 0, 0, quarter);
    o.push_back(At(Kind::Line, x + rx, y + height));
    Ellipse(o, x + rx, y + height - ry, rx, ry, 0, quarter, quarter);
    o.push_back(At(Kind::Line, x, y + ry));
    Ellipse(o, x + rx, y + ry, rx, ry, 0, 2 * quarter, quarter);
    o.push_back({.kind = Kind::Close});
    return {};
  }

  std::expected<void, std::string> CircleOutline(const std::vector<Attribute>& attributes, Shape& shape) {
    double cx = 0, cy = 0, r = 0;
    if (auto read = Numbers(attributes, "circle", {{"cx", &cx}, {"cy", &cy}, {"r", &r}}); !read) return read;
    if (r < 0) return Unexpected(std::string("<circle> has a negative radius"));
    if (r == 0) return {};
    // The move puts the pen at angle 0, where the full turn below starts and ends.
    shape.outline = {At(Kind::Move, cx + r, cy)};
    Ellipse(shape.outline, cx, cy, r, r, 0, 0, 2 * std::numbers::pi);
    shape.outline.push_back({.kind = Kind::Close});
    return {};
  }

  // Turns path data into steps, one command with one set of arguments per pass. A missing or empty
  // d gives an empty outline and no error. Here x and y are the current point, and startX and
  // startY the start of the sub-path.
  std::expected<void, std::string> PathOutline(const std::vector<Attribute>& attributes, Shape& shape) {
    std::string_view data;
    for (const Attribute& a : attributes) {
      if (a.name != "d") return Outside(Named(a, "path"));
      data = a.value;
    }
    NumberReader reader(data);
    double x = 0, y = 0, startX = 0, startY = 0;
    char command = 0;
    while (!reader.AtEnd()) {
      const char next = reader.Peek();
      // A letter starts a new command; anything else is taken as arguments for the previous one,
      // so "M0 0 10 0 10 10" becomes a move and two lines.
      if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
        command = reader.Take();
        if (std::string_view("MmLlHhVvAaZz").find(command) == std::string_view::npos)
          return Outside("the path command " + std::string(1, command));
      } else if (command == 0) {
        return Unexpected(std::string("path data does not start with a command"));
      } else if (command == 'Z' || command == 'z') {
        // Closing takes no arguments, so without this check a number here would never be consumed
        // and the loop would not end.
        return Unexpected(std::string("path data has numbers after Z"));
      }
      if (command != 'M' && command != 'm' && shape.outline.empty())
        return Unexpected(std::string("path data does not start with M"));
      // Lower-case letters come after the upper-case ones in ASCII and mean coordinates relative
      // to the current point. A leading m is relative to 0, 0 and so acts like M.
      const bool relative = command >= 'a';
      const double baseX = relative ? x : 0, baseY = relative ? y : 0;
      auto number = [&] { return reader.Number(); };
      switch (command) {
        case 'M': case 'm': case 'L': case 'l': {
          const auto px = number(), py = number();
          if (!px || !py) return Malformed(command);
          x = baseX + *px, y = baseY + *py;
          const bool move = command == 'M' || command == 'm';
          shape.outline.push_back(At(move ? Kind::Move : Kind::Line, x, y));
          // Remembered for Z, which brings the current point back here.
          if (move) startX = x, startY = y;
          // Further pairs after a move are lines.
          if (move) command = relative ? 'l' : 'L';
          break;
        }
        case 'H': case 'h': case 'V': case 'v': {
          const auto value = number();
          if (!value) return Malformed(command);
          if (command == 'H' || command == 'h') x = baseX + *value;
          else y = baseY + *value;
          shape.outline.push_back(At(Kind::Line, x, y));
          break;
        }
        case 'A': case 'a': {
          const auto rx = number(), ry = number(), rotation = number();
          const auto large = reader.Flag(), sweep = reader.Flag();
          const auto px = number(), py = number();
          if (!rx || !ry || !rotation || !large || !sweep || !px || !py) return Malformed(command);
          const double toX = baseX + *px, toY = baseY + *py;
          // ArcTo needs the old current point, so x and y change only afterwards. They take the
          // end point as written, which keeps the arc's rounding out of later relative commands.
          ArcTo(shape.outline, x, y, *rx, *ry, *rotation, *large, *sweep, toX, toY);
          x = toX, y = toY;
          break;
        }
        default:  // Z, z
          shape.outline.push_back({.kind = Kind::Close});
          // Relative commands after a close count from the start of the sub-path, which is also
          // where cairo puts its current point.
          x = startX, y = startY;
          break;
      }
    }
    return {};
  }

  // The endpoint arc from (x1, y1) to (x2, y2) in centre form, radii grown when too small to
  // reach, as SVG's implementation notes give it.
  static void ArcTo(std::vector<Step>& outline, double x1, double y1, double rx, double ry, double degrees,
                    bool large, bool sweep, double x2, double y2) {
    // An arc between equal points draws nothing; going on would also make the denominator below 0.
    if (x1 == x2 && y1 == y2) return;
    rx = std::abs(rx), ry = std::abs(ry);
    if (rx == 0 || ry == 0) {
      outline.push_back(At(Kind::Line, x2, y2));
      return;
    }
    const double phi = degrees * std::numbers::pi / 180, c = std::cos(phi), s = std::sin(phi);
    const double dx = (x1 - x2) / 2, dy = (y1 - y2) / 2;
    // Half the vector between the end points, turned into the ellipse's own axes, where the centre
    // is simplest to find.
    const double x1p = c * dx + s * dy, y1p = -s * dx + c * dy;
    const double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
    // A lambda above 1 means the ellipse cannot reach both points. From (0, 0) to (10, 0) with
    // radii of 1, lambda is 25, so both radii grow to 5 and the centre falls at (5, 0).
    if (lambda > 1) rx *= std::sqrt(lambda), ry *= std::sqrt(lambda);
    const double numerator = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    const double denominator = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // Rounding can push the numerator slightly below 0 when the radii only just reach, hence the
    // max. Two centres fit in general, and the sign picks the one that matches the two flags.
    const double root = std::sqrt(std::max(0.0, numerator / denominator)) * (large == sweep ? -1 : 1);
    const double cxp = root * rx * y1p / ry, cyp = -root * ry * x1p / rx;
    const double cx = c * cxp - s * cyp + (x1 + x2) / 2, cy = s * cxp + c * cyp + (y1 + y2) / 2;
    const double from = std::atan2((y1p - cyp) / ry, (x1p - cxp) / rx);
    double turn = std::atan2((-y1p - cyp) / ry, (-x1p - cxp) / rx) - from;
    // The difference of two atan2 angles may have the wrong direction, and one full turn corrects
    // it: from 170 to -170 degrees is -340, which becomes 20 when sweep is set.
    if (sweep && turn < 0) turn += 2 * std::numbers::pi;
    if (!sweep && turn > 0) turn -= 2 * std::numbers::pi;
    Ellipse(outline, cx, cy, rx, ry, phi, from, turn);
  }

  // The part of the ellipse at (cx, cy) with radii (rx, ry) turned by `rotation`, from the angle
  // `from` on by `turn` (radians, positive towards +y), as cubic curves of at most a quarter turn.
  static void Ellipse(std::vector<Step>& outline, double cx, double cy, double rx, double ry, double rotation,
                      double from, double turn) {
    const double c = std::cos(rotation), s = std::sin(rotation);
    // Maps a point of the unit circle onto the ellipse: scaled by the radii, then rotated, then
    // moved to the centre.
    auto place = [&](double ux, double uy, double& x, double& y) {
      x = cx + c * rx * ux - s * ry * uy;
      y = cy + s * rx * ux + c * ry * uy;
    };
    // The small allowance keeps a quarter from being split in two by rounding.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(turn) / (std::numbers::pi / 2 + 0.001))));
    const double step = turn / pieces;
    // The control points' distance along the tangents that makes a cubic follow the unit circle,
    // about 0.552 for a quarter turn. It is negative for a negative turn, so the handles point the
    // right way.
    const double handle = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < pieces; ++i) {
      const double a = from + i * step, b = a + step;
      // A curve stores no start point, so the outline must already stand at the angle `from`. For
      // a quarter from angle 0 on the unit circle, the controls are (1, 0.552) and (0.552, 1) and
      // the end is (0, 1).
      Step curve{.kind = Kind::Curve};
      place(std::cos(a) - handle * std::sin(a), std::sin(a) + handle * std::cos(a), curve.x1, curve.y1);
      place(std::cos(b) + handle * std::sin(b), std::sin(b) - handle * std::cos(b), curve.x2, curve.y2);
      place(std::cos(b), std::sin(b), curve.x, curve.y);
      outline.push_back(curve);
    }
  }

  // Returns a paint with none set for "none", a colour for #rgb and #rrggbb, and nothing for any
  // other text, colour names included.
  static std::optional<SvgDrawing::Paint> ParsePaint(std::string_view text) {
    if (text == "none") return SvgDrawing::Paint{};
    if (text.size() != 4 && text.size() != 7) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    const size_t digits = text.size() == 4 ? 1 : 2;
    double channels[3];
    for (size_t i = 0; i < 3; ++i) {
      unsigned value = 0;
      const char* first = text.data() + 1 + i * digits;
      const auto [end, error] = std::from_chars(first, first + digits, value, 16);
      // Parsing stops quietly at a character that is no hex digit, so the end is checked too: "1g"
      // would otherwise pass as 1.
      if (error != std::errc() || end != first + digits) return std::nullopt;
      // A single digit stands for itself doubled, and 17 does that: f is 15 * 17 = 255, so #f80
      // gives 1, 136 / 255 and 0.
      channels[i] = (digits == 1 ? value * 17 : value) / 255.0;
    }
    return SvgDrawing::Paint{.none = false, .r = channels[0], .g = channels[1], .b = channels[2]};
  }

  static Step At(Kind kind, double x, double y) { return {.kind = kind, .x = x, .y = y}; }
  static Unexpected Malformed(char command) {
    return Unexpected("path data has a malformed " + std::string(1, command) + " command");
  }
  static std::string Named(const Attribute& a, std::string_view element) {
    return "the attribute " + std::string(a.name) + " on <" + std::string(element) + ">";
  }
  static std::string Quoted(const Attribute& a, std::string_view element) {
    return std::string(a.name) + "=\"" + std::string(a.value) + "\" on <" + std::string(element) + ">";
  }
  static std::string Invalid(const Attribute& a, std::string_view element) {
    return "the value of " + Quoted(a, element) + " is not valid";
  }

  SvgDrawing drawing_;
};

std::expected<SvgDrawing, std::string> SvgDrawing::Parse(std::string_view svg) { return SvgParser().Parse(svg); }

// Fits the box into the given rectangle with one scale for both directions and centres it. A 24 by
// 24 box in a rectangle 48 wide and 96 high gets scale 2 and starts 24 below the top.
void SvgDrawing::Draw(cairo_t* cr, double x, double y, double width, double height) const {
  const double scale = std::min(width / box_.width, height / box_.height);
  cairo_save(cr);
  cairo_translate(cr, x + (width - box_.width * scale) / 2, y + (height - box_.height * scale) / 2);
  cairo_scale(cr, scale, scale);
  // Cairo applies the transform set last to the points first: the box corner goes to the origin,
  // then the scale acts, then the shift into the rectangle.
  cairo_translate(cr, -box_.x, -box_.y);
  cairo_rectangle(cr, box_.x, box_.y, box_.width, box_.height);
  // Cuts off what reaches outside the box. A clip can only be narrowed, so the restore at the end
  // is what gives the caller its own clip back.
  cairo_clip(cr);
  // SVG's default; Cairo's own is 10.
  cairo_set_miter_limit(cr, 4);
  for (const Shape& shape : shapes_) {
    cairo_new_path(cr);
    for (const Step& step : shape.outline) {
      switch (step.kind) {
        case Step::Kind::Move: cairo_move_to(cr, step.x, step.y); break;
        case Step::Kind::Line: cairo_line_to(cr, step.x, step.y); break;
        case Step::Kind::Close: cairo_close_path(cr); break;
        case Step::Kind::Curve: cairo_curve_to(cr, step.x1, step.y1, step.x2, step.y2, step.x, step.y); break;
      }
    }
    if (!shape.fill.none) {
      cairo_set_source_rgb(cr, shape.fill.r, shape.fill.g, shape.fill.b);
      // Keeps the path for the stroke, which comes second so that the outline lies over the fill.
      cairo_fill_preserve(cr);
    }
    if (!shape.stroke.none && shape.strokeWidth > 0) {
      cairo_set_source_rgb(cr, shape.stroke.r, shape.stroke.g, shape.stroke.b);
      // Set under the scaling above, so the width is in the drawing's units and grows with it.
      cairo_set_line_width(cr, shape.strokeWidth);
      cairo_set_line_cap(cr, shape.cap);
      cairo_set_line_join(cr, shape.join);
      cairo_stroke_preserve(cr);
    }
  }
  // The current path is not part of what cairo_save and cairo_restore cover, so the last shape's
  // path would otherwise stay behind for the caller.
  cairo_new_path(cr);
  cairo_restore(cr);
}

}  // namespace sorvel::toolkit
