#include "pdf_check/font_facts.hpp"

namespace orvelle::pdf_check {
namespace {

// A composite font keeps its descriptor in its one descendant font.
QPDFObjectHandle descriptor_holder(QPDFObjectHandle font) {
  if (!font.getKeyIfDict("/Subtype").isNameAndEquals("/Type0")) return font;
  auto descendants = font.getKeyIfDict("/DescendantFonts");
  if (descendants.isArray() && descendants.getArrayNItems() > 0) return descendants.getArrayItem(0);
  return QPDFObjectHandle::newNull();
}

bool is_embedded(QPDFObjectHandle font) {
  // A Type 3 font draws its glyphs with content streams of its own.
  if (font.getKeyIfDict("/Subtype").isNameAndEquals("/Type3")) return true;
  auto descriptor = descriptor_holder(font).getKeyIfDict("/FontDescriptor");
  if (!descriptor.isDictionary()) return false;
  return descriptor.getKeyIfDict("/FontFile").isStream() || descriptor.getKeyIfDict("/FontFile2").isStream() ||
         descriptor.getKeyIfDict("/FontFile3").isStream();
}

// A simple font with one of the predefined encodings (or differences from
// one) maps its codes to Unicode through the glyph names; anything else
// needs a ToUnicode map.
bool maps_to_unicode(QPDFObjectHandle font) {
  if (font.getKeyIfDict("/ToUnicode").isStream()) return true;
  if (font.getKeyIfDict("/Subtype").isNameAndEquals("/Type0")) return false;
  auto encoding = font.getKeyIfDict("/Encoding");
  if (encoding.isDictionary()) return true;
  return encoding.isNameAndEquals("/WinAnsiEncoding") || encoding.isNameAndEquals("/MacRomanEncoding") ||
         encoding.isNameAndEquals("/StandardEncoding");
}

// "ABCDEF+Name" names a subset of Name.
std::string font_name(QPDFObjectHandle font) {
  auto base = font.getKeyIfDict("/BaseFont");
  if (!base.isName()) return "(bez nazwy)";
  std::string name = base.getName().substr(1);
  auto plus = name.find('+');
  if (plus == 6) name.erase(0, plus + 1);
  return name;
}

}  // namespace

FontUse describe_font(QPDFObjectHandle font, std::size_t page) {
  return FontUse{font_name(font), page, is_embedded(font), maps_to_unicode(font)};
}

}  // namespace orvelle::pdf_check
