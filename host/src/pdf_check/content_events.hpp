#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvelle::pdf_check {

// What a content stream does that the checks look at, in order, without its
// text and coordinates: read once from the stream's bytes, then played for
// every page or form that shows the stream, each with its own resources and
// marked-content ids. About as large as the content itself at most.
struct ContentEvent {
  enum class Kind : std::uint8_t {
    BeginMarked,  // detail: a place in ContentEvents::marks
    EndMarked,
    SetFont,        // detail: a place in ContentEvents::names
    SetRenderMode,  // detail: the mode
    Save,
    Restore,
    DrawXObject,       // detail: a place in ContentEvents::names
    ShowText,          // detail: how many in a row
    Paint,             // detail: how many in a row
    PaintInlineImage,  // detail: how many in a row
  };
  Kind kind;
  long long detail = 0;
};

// BMC or BDC: its tag, and its property list (given inline, or named in the
// Properties resources).
struct MarkedContentStart {
  std::string tag;                      // as qpdf spells names ("/Artifact")
  std::string properties_name;          // empty when none is named
  std::optional<long long> content_id;  // MCID of an inline property list
  std::optional<std::string> language;  // Lang of an inline property list, as UTF-8
};

struct ContentEvents {
  std::vector<ContentEvent> events;
  std::vector<MarkedContentStart> marks;
  std::vector<std::string> names;  // resource names ("/F1"), each once
  std::size_t bytes = 0;           // the decoded content read
  bool complete = true;            // false when the content went on beyond what was read
};

// The events of decoded content (decode_content). Throws where qpdf's content
// parser throws (an integer beyond 64 bits).
ContentEvents read_content_events(const std::string& content);

}  // namespace orvelle::pdf_check
