/*
 * Builds the XMP packet text from XmpStatements: dc:title always, and dc:language and the
 * pdfuaid:part declaration only for PDF/UA. xml_text makes each value fit as XML character data
 * before it is joined into the fixed markup.
 */
#include "pdf_repair/xmp_packet.hpp"

#include "common/utf8.hpp"

namespace orvelle::pdf_repair {
namespace {

// Text as XML character data: the markup characters escaped, and the control
// characters that XML 1.0 does not allow at all left out.
std::string xml_text(std::string_view raw) {
  const std::string text = display_text(raw);
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Works byte by byte, and bytes of 0x80 and above pass unchanged, so multi-byte UTF-8 stays
    // whole. For example, "A & B" followed by a 0x01 byte becomes "A &amp; B".
    if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::string xmp_packet(const XmpStatements& statements) {
  std::string packet =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
      " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
      "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
      "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
      xml_text(statements.title) + "</rdf:li></rdf:Alt></dc:title>\n";
  // A language without the PDF/UA flag is not written, and PDF/UA without a language leaves out
  // dc:language.
  if (statements.pdf_ua && statements.language) {
    packet +=
        "   <dc:language><rdf:Bag><rdf:li>" + xml_text(*statements.language) + "</rdf:li></rdf:Bag></dc:language>\n";
  }
  packet += "  </rdf:Description>\n";
  if (statements.pdf_ua) {
    // pdfuaid gets a Description of its own, with its namespace declared there.
    packet +=
        "  <rdf:Description rdf:about=\"\" xmlns:pdfuaid=\"http://www.aiim.org/pdfua/ns/id/\">\n"
        "   <pdfuaid:part>1</pdfuaid:part>\n"
        "  </rdf:Description>\n";
  }
  packet +=
      " </rdf:RDF>\n"
      "</x:xmpmeta>\n"
      "<?xpacket end=\"w\"?>";
  return packet;
}

}  // namespace orvelle::pdf_repair
