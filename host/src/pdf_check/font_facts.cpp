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

// The character collections whose CIDs readers map to Unicode by Adobe's
// published tables.
constexpr const char* kKnownOrderings[] = {"GB1", "CNS1", "Japan1", "Korea1"};

bool is_known_collection(QPDFObjectHandle system_info) {
  if (!system_info.getKeyIfDict("/Registry").isString()) return false;
  if (system_info.getKeyIfDict("/Registry").getUTF8Value() != "Adobe") return false;
  auto ordering = system_info.getKeyIfDict("/Ordering");
  if (!ordering.isString()) return false;
  for (const char* known : kKnownOrderings) {
    if (ordering.getUTF8Value() == known) return true;
  }
  return false;
}

// A composite font maps to Unicode through a predefined CMap other than
// Identity, or through a descendant of a known character collection.
bool composite_maps_to_unicode(QPDFObjectHandle font) {
  auto encoding = font.getKeyIfDict("/Encoding");
  if (encoding.isName() && !encoding.isNameAndEquals("/Identity-H") && !encoding.isNameAndEquals("/Identity-V")) {
    return true;
  }
  return is_known_collection(descriptor_holder(font).getKeyIfDict("/CIDSystemInfo"));
}

bool is_named_encoding(QPDFObjectHandle encoding) {
  return encoding.isNameAndEquals("/WinAnsiEncoding") || encoding.isNameAndEquals("/MacRomanEncoding") ||
         encoding.isNameAndEquals("/MacExpertEncoding") || encoding.isNameAndEquals("/StandardEncoding");
}

// The Symbolic flag of the font descriptor (bit 3).
constexpr long long kSymbolicFlag = 1 << 2;

bool is_nonsymbolic_truetype(QPDFObjectHandle font) {
  if (!font.getKeyIfDict("/Subtype").isNameAndEquals("/TrueType")) return false;
  auto flags = font.getKeyIfDict("/FontDescriptor").getKeyIfDict("/Flags");
  return flags.isInteger() && (flags.getIntValue() & kSymbolicFlag) == 0;
}

// A simple font maps its codes to Unicode through the glyph names of a
// predefined encoding (or of differences from one), and a TrueType font
// that is not symbolic through its own Unicode table; anything else needs a
// ToUnicode map.
bool maps_to_unicode(QPDFObjectHandle font) {
  if (font.getKeyIfDict("/ToUnicode").isStream()) return true;
  if (font.getKeyIfDict("/Subtype").isNameAndEquals("/Type0")) return composite_maps_to_unicode(font);
  auto encoding = font.getKeyIfDict("/Encoding");
  if (encoding.isDictionary() || is_named_encoding(encoding)) return true;
  return is_nonsymbolic_truetype(font);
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
