// Writes the key guide into the manual page and the README, so both say what the key sheet says:
//   key_docs man TEMPLATE OUTPUT         the manual page, the guide in place of the marker line
//   key_docs readme README [--write]     checks (or rewrites) the README's block of keys
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "ui/key_guide.h"

namespace {

using sorvel::ui::GroupTitle;
using sorvel::ui::KeyEntry;
using sorvel::ui::KeyGroup;
using sorvel::ui::KeyGroups;
using sorvel::ui::KeyGuide;

// A roff comment, so the template formats without it showing. It has to stand in the template
// exactly like this, directly followed by a newline, for man() to find it.
constexpr std::string_view ManMarker = ".\\\" The keys and gestures, from the key guide";
// Both markers are HTML comments, which rendered Markdown hides. readmeBlock() writes them out
// again around the tables, so that the next run finds the block.
constexpr std::string_view ReadmeBegin =
    "<!-- The keys below are made from src/ui/key_guide.cpp (build/key_docs readme README.md --write) -->";
constexpr std::string_view ReadmeEnd = "<!-- end of the keys -->";

// Escapes text for the manual page: a backslash becomes \e and a hyphen \-, so "Ctrl+-" comes out
// as "Ctrl+\-".
std::string roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  // A line that starts with a dot or an apostrophe would be taken as a roff request; the
  // zero-width \& in front keeps it text.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// Goes through the whole guide once per group, so the sections follow KeyGroups() while the
// entries keep the guide's order within each. The result ends in a newline, which man() relies on.
std::string manSection() {
  std::string out = ".SH KEYS AND MOUSE\nF1 or Ctrl+/ shows all of this in the window.\n";
  for (KeyGroup group : KeyGroups()) {
    out += ".SS " + std::string(GroupTitle(group)) + "\n";
    for (const KeyEntry& entry : KeyGuide()) {
      if (entry.Group != group) continue;
      out += ".TP\n.B \"" + roff(entry.Keys) + "\"\n" + roff(entry.Action) + "\n";
    }
  }
  return out;
}

// Escapes what Markdown would read as markup. The bar matters most, as it would end the table
// cell: "a|b" becomes "a\|b".
std::string markdown(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '|' || c == '*' || c == '_' || c == '`' || c == '<' || c == '[' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Ends right after the end marker with no newline, since readme() compares and replaces exactly
// that stretch.
std::string readmeBlock() {
  std::string out = std::string(ReadmeBegin) + "\n";
  for (KeyGroup group : KeyGroups()) {
    out += "\n**" + std::string(GroupTitle(group)) + "**\n\n| keys | what they do |\n|---|---|\n";
    for (const KeyEntry& entry : KeyGuide()) {
      if (entry.Group == group) out += "| **" + markdown(entry.Keys) + "** | " + markdown(entry.Action) + " |\n";
    }
  }
  return out + "\n" + std::string(ReadmeEnd);
}

// Leaves the text as it was when the file cannot be opened.
bool read(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

// Flushes before answering, so that an error held back by buffering still counts as a failure.
bool write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

int man(const std::string& templatePath, const std::string& outputPath) {
  std::string page;
  if (!read(templatePath, page)) return std::cerr << "cannot read " << templatePath << "\n", 1;
  // The newline belongs to the match and is replaced along with the marker, as the section brings
  // its own.
  const size_t at = page.find(std::string(ManMarker) + "\n");
  if (at == std::string::npos) return std::cerr << templatePath << " has no line " << ManMarker << "\n", 1;
  page.replace(at, ManMarker.size() + 1, manSection());
  if (!write(outputPath, page)) return std::cerr << "cannot write " << outputPath << "\n", 1;
  return 0;
}

int readme(const std::string& path, bool rewrite) {
  std::string text;
  if (!read(path, text)) return std::cerr << "cannot read " << path << "\n", 1;
  const size_t begin = text.find(ReadmeBegin);
  // Searched from the begin marker on, so an end marker earlier in the file is not paired with it.
  const size_t end = text.find(ReadmeEnd, begin == std::string::npos ? 0 : begin);
  if (begin == std::string::npos || end == std::string::npos)
    return std::cerr << path << " has no block of keys between " << ReadmeBegin << " and " << ReadmeEnd << "\n", 1;
  const std::string block = readmeBlock();
  const size_t length = end + ReadmeEnd.size() - begin;
  // A block that is up to date succeeds without the file being written, with --write too.
  if (text.compare(begin, length, block) == 0) return 0;
  // Without --write a difference is a failure, so the command can serve as a check in a build.
  if (!rewrite) {
    std::cerr << "The keys in " << path << " differ from the key guide; run key_docs readme " << path
              << " --write. They should read:\n"
              << block << "\n";
    return 1;
  }
  text.replace(begin, length, block);
  return write(path, text) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "man" && argc == 4) return man(argv[2], argv[3]);
  // A fourth argument other than --write falls through to the usage message and status 2.
  if (mode == "readme" && (argc == 3 || (argc == 4 && std::string_view(argv[3]) == "--write")))
    return readme(argv[2], argc == 4);
  std::cerr << "usage: key_docs man TEMPLATE OUTPUT | key_docs readme README [--write]\n";
  return 2;
}
