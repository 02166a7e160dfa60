#pragma once

#include <optional>
#include <string>

namespace orvelle::pdf_repair {

// What the document's XMP metadata states about it.
struct XmpStatements {
  std::string title;
  std::optional<std::string> language;  // written only with the PDF/UA declaration
  bool pdf_ua = false;                  // declares conformance to PDF/UA-1
};

// A complete XMP packet (UTF-8, with its xpacket wrapper) holding dc:title
// and, for PDF/UA, dc:language and pdfuaid:part 1.
std::string xmp_packet(const XmpStatements& statements);

}  // namespace orvelle::pdf_repair
