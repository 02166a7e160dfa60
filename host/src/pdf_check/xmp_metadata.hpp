#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvelle::pdf_check {

// The two statements of an XMP packet that the checks read.
struct XmpStatements {
  std::optional<std::string> pdfua_part;  // pdfuaid:part, as an attribute or an element
  std::optional<std::string> title;       // dc:title, the x-default entry or else the first
};

// Reads the packet with GLib's XML parser, matching names by namespace, not
// by prefix. A packet that is not well-formed states nothing.
XmpStatements read_xmp_statements(std::string_view packet);

}  // namespace orvelle::pdf_check
