#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvelle {

// The host form of the document records: fixed records whose every field is
// always present. They live only while one command runs; the page owns the
// project. Member names are those of the JSON form; record_layouts.hpp lists
// them for reading and writing.

struct Metadata {
  std::string title;
  std::string language;
  std::string author;
  std::string subject;
  bool pdfUa = false;
  bool pdfForms = false;
};

// Every member a block can have. The host interprets none of them; absent
// members read as "", 0 or []. Their order in the project file is that of
// the Block layout (records/record_layouts.hpp), which must name each of them.
struct Block {
  std::string id;
  std::string type;
  std::uint8_t level = 0;
  std::string text;
  std::string textAlign;
  std::uint8_t fontSizePt = 0;
  std::vector<std::string> items;
  std::string path;
  std::string alt;
  std::string caption;
  std::string linkType;
  std::string address;
  std::string noteText;
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
};

struct Project {
  Metadata metadata;
  std::vector<Block> blocks;
};

}  // namespace orvelle
