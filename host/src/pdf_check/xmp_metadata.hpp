#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvelle::pdf_check {

// XMP is a few levels deep; a packet deeper than this is not read.
inline constexpr std::size_t kMaxXmpDepth = 256;

// The two statements of an XMP packet that the checks read.
struct XmpStatements {
  enum class Reading { Read, NotWellFormed, TooDeep };
  Reading reading = Reading::Read;
  std::optional<std::string> pdfua_part;  // pdfuaid:part, as an attribute or an element
  std::optional<std::string> title;       // dc:title, the x-default entry or else the first
};

// Reads the packet with GLib's XML parser, matching names by namespace, not
// by prefix. A packet that is not well-formed, or nested deeper than
// kMaxXmpDepth, states nothing.
XmpStatements read_xmp_statements(std::string_view packet);

}  // namespace orvelle::pdf_check
