// The PDF check's content reader takes every operator and operand as qpdf's
// own content parser takes it (the parser builds an object per token, the
// reader builds none). Each piece of awkward content below is read by both and
// the readings compared; where a reading is given, it is also stated outright.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <cstdint>
#include <string>
#include <vector>

#include "pdf_check/content_reader.hpp"
#include "pdf_check/stream_data.hpp"

namespace orvelle::pdf_check {
namespace {

using namespace std::string_literals;

// A reading is one line per operator: its operands, then the operator. A name
// or an integer stands as itself, a dictionary as <<MCID>> (<<>> when its MCID
// is no integer, <<MCID Lang>> when it has a string Lang), anything else as _.
std::string operand_text(const Operand& operand) {
  // Strings fall through to "_" with Other, so the text of a string operand is never compared,
  // only that an operand stood there. The rest of the switch gives the same text object_text gives
  // for a qpdf object, so the two readings can be compared as plain strings.
  switch (operand.kind) {
    case Operand::Kind::Name:
      return operand.name;
    case Operand::Kind::Integer:
      return std::to_string(operand.integer);
    case Operand::Kind::Dictionary:
      // A missing MCID leaves nothing between the brackets, and a language is added after one
      // space. So an MCID with a language reads "<<2 en-US>>", a language alone reads "<< pl>>",
      // and neither reads "<<>>".
      return "<<" + (operand.content_id ? std::to_string(*operand.content_id) : "") +
             (operand.language ? " " + *operand.language : "") + ">>";
    case Operand::Kind::String:
    case Operand::Kind::Other:
      break;
  }
  return "_";
}

// This mirrors operand_text for qpdf's objects. Reals, booleans, null, strings, arrays and
// operators all become "_".
std::string object_text(QPDFObjectHandle object) {
  if (object.isName()) return object.getName();
  if (object.isInteger()) return std::to_string(object.getIntValue());
  if (object.isDictionary()) {
    // The keys are looked up only at the top level of the dictionary, so an MCID or Lang inside a
    // nested dictionary leaves the brackets empty. A real such as 4.0 is no integer and gives
    // "<<>>", as the signed-or-real case expects.
    auto id = object.getKey("/MCID");
    auto language = object.getKey("/Lang");
    return "<<" + (id.isInteger() ? std::to_string(id.getIntValue()) : "") +
           (language.isString() ? " " + language.getUTF8Value() : "") + ">>";
  }
  return "_";
}

// The reader's operands for each operator are read after next_operator returns true. They are
// joined with a space after each one, and the operator's own text ends the line, giving the same
// layout QpdfReading builds from qpdf's callbacks.
std::string reader_reading(QPDFObjectHandle contents) {
  ContentReader reader(decode_content(contents, SIZE_MAX).bytes);
  std::string reading;
  while (reader.next_operator()) {
    for (const auto& operand : reader.operands()) reading += operand_text(operand) + " ";
    reading += reader.op() + "\n";
  }
  return reading;
}

// qpdf hands over one object at a time. Operands collect in operands_ until an operator arrives,
// and the operator writes them out together with itself as one line.
class QpdfReading : public QPDFObjectHandle::ParserCallbacks {
 public:
  void handleObject(QPDFObjectHandle object) override {
    if (!object.isOperator()) {
      operands_ += object_text(object) + " ";
      return;
    }
    reading += operands_ + object.getOperatorValue() + "\n";
    operands_.clear();
  }
  // Operands still waiting at the end are dropped. That is why content that ends inside an array
  // or dictionary adds nothing after its last operator.
  void handleEOF() override {}

  std::string reading;

 private:
  std::string operands_;
};

// The same call takes a single stream or an array of streams, which
// JoinsAnArrayOfStreamsAsQpdfDoes relies on.
std::string qpdf_reading(QPDFObjectHandle contents) {
  QpdfReading callbacks;
  QPDFObjectHandle::parseContentStream(contents, &callbacks);
  return callbacks.reading;
}

// A times of zero or less gives an empty string.
std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

struct Case {
  const char* what;
  std::string content;
  const char* reading;  // nullptr: compared with qpdf's reading only
};

// The list is built once, on the first call, and the same vector is returned after that.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"marked content with an MCID", "/P << /MCID 3 >> BDC (a) Tj EMC", "/P <<3>> BDC\n_ Tj\nEMC\n"},
      {"marked content with a language", "/Span << /Lang (en-US) /MCID 2 >> BDC EMC", "/Span <<2 en-US>> BDC\nEMC\n"},
      {"a language in UTF-16", "/Span << /Lang <FEFF0070006C> >> BDC", "/Span << pl>> BDC\n"},
      {"a language that is no string", "/Span << /Lang /pl /MCID 1 >> BDC", "/Span <<1>> BDC\n"},
      {"a language nested deeper is not the dictionary's", "/P << /A << /Lang (en) >> >> BDC", "/P <<>> BDC\n"},
      {"named properties and a font", "/Span /MC0 BDC /F1 9.5 Tf EMC", "/Span /MC0 BDC\n/F1 _ Tf\nEMC\n"},
      {"operators inside an array are items", "[ (a) Tj 5 ] TJ", "_ TJ\n"},
      {"the last MCID of a dictionary wins", "/P << /MCID 1 /MCID 2 >> BDC", "/P <<2>> BDC\n"},
      {"a non-name where a key belongs is a value", "/P << 5 /MCID 2 >> BDC", "/P <<2>> BDC\n"},
      {"a key whose value is a name", "/P << /MCID /X 2 >> BDC", "/P <<>> BDC\n"},
      {"a key without a value", "/P << /A 1 /MCID >> BDC", "/P <<>> BDC\n"},
      {"an MCID nested deeper is not the dictionary's", "/P << /A << /MCID 1 >> >> BDC", "/P <<>> BDC\n"},
      {"an integer MCID written with a sign or as a real", "/P << /MCID -4 >> BDC /P << /MCID 4.0 >> BDC",
       "/P <<-4>> BDC\n/P <<>> BDC\n"},
      {"closing tokens with nothing open are operands", "] >> } { ) (x) Tj", "_ _ _ _ _ _ Tj\n"},
      {"a closing token that does not match is an item", "[ 1 >> 2 ] /X Do", "_ /X Do\n"},
      {"names are read with their escapes", "/Art#69fact BMC EMC", "/Artifact BMC\nEMC\n"},
      {"comments and strings hide operators", "% BDC\n(EMC) Tj <454d43> Tj", "_ Tj\n_ Tj\n"},
      {"null, booleans and reals are operands", "null true 1.5 /F Tf", "_ _ _ /F Tf\n"},
      {"an inline image's data may hold EI",
       "BI /W 1 /H 1 ID \x01"
       "EI\xff\x10 EI /X Do"s,
       "BI\n/W 1 /H 1 ID\n_ EI\n/X Do\n"},
      {"an inline image that the content ends inside", "q BI /W 1 ID \x01\x02", "q\nBI\n/W 1 ID\n"},
      {"ID without BI", "ID \x00\x01 EI (a) Tj"s, nullptr},
      {"content ending inside an array", "/X Do [ (a) 1", "/X Do\n"},
      {"content ending inside a dictionary", "/X Do /P << /MCID 1", "/X Do\n"},
      {"five bad tokens in a row are kept in the array", "[ ) ) ) ) ) /X Do ] /Y Do", "_ /Y Do\n"},
      {"a sixth gives the array up", "[ ) ) ) ) ) ) /X Do ] /Y Do", "_ /X Do\n_ /Y Do\n"},
      {"four good tokens end a run of bad ones", "[ ) ) ) 1 2 3 4 ) ) ) ) ) ] (w) Tj", "_ _ Tj\n"},
      {"bad tokens in a dictionary", "/P << /MCID 0 ) ) ) ) ) ) >> BDC", nullptr},
      {"500 levels of nesting are read", repeated("[", 500) + repeated("]", 500) + " /X Do", "_ /X Do\n"},
      {"501 levels are given up", repeated("[", 501) + repeated("]", 501) + " /X Do", nullptr},
      {"binary junk", repeated("\x00\x01\x7f\xff()<>[]{}/%\n"s, 20) + " /X Do", nullptr},
  };
  return all;
}

// emptyPDF gives the streams an owning document. Warnings are suppressed because most cases are
// malformed on purpose.
class ContentReading : public testing::Test {
 protected:
  void SetUp() override {
    pdf_.emptyPDF();
    pdf_.setSuppressWarnings(true);
  }

  QPDFObjectHandle stream(const std::string& content) { return QPDFObjectHandle::newStream(&pdf_, content); }

  QPDF pdf_;
};

// qpdf's reading is the expectation the reader must match exactly. Where a case also states a
// reading, qpdf's reading is checked against it separately, so a change in qpdf shows as its own
// failure rather than only as a mismatch with the reader.
TEST_F(ContentReading, ReadsAsQpdfsContentParser) {
  for (const auto& [what, content, reading] : cases()) {
    const auto contents = stream(content);
    const auto expected = qpdf_reading(contents);
    EXPECT_EQ(reader_reading(contents), expected) << what;
    if (reading) {
      EXPECT_EQ(expected, reading) << what;
    }
  }
}

// Here only the reader is checked, since the 501-level case states no reading. Its line has 1 +
// 501 = 502 underscores before "/X Do", 501 of them for the closing brackets.
TEST_F(ContentReading, GivingUpOnDeepNestingLeavesTheClosingTokensAsOperands) {
  const auto contents = stream(repeated("[", 501) + repeated("]", 501) + " /X Do");
  EXPECT_EQ(reader_reading(contents), repeated("_ ", 1 + 501) + "/X Do\n");
}

// The string starts in the first stream and ends in the second, yet it is read as a single "_ Tj"
// operand. Both readers must therefore join the streams' bytes before splitting them into tokens.
TEST_F(ContentReading, JoinsAnArrayOfStreamsAsQpdfDoes) {
  auto contents = QPDFObjectHandle::newArray({stream("/P << /MCID 1 >> BDC (a"), stream("b) Tj"), stream("EMC")});
  EXPECT_EQ(reader_reading(contents), qpdf_reading(contents));
  EXPECT_EQ(reader_reading(contents), "/P <<1>> BDC\n_ Tj\nEMC\n");
}

// Both readers must throw on the integer, whether it stands as an operand or as the MCID inside a
// dictionary.
TEST_F(ContentReading, RefusesAnIntegerBeyond64BitsAsQpdfDoes) {
  for (const char* content : {"99999999999999999999 0 Td", "/P << /MCID 99999999999999999999 >> BDC"}) {
    EXPECT_ANY_THROW(qpdf_reading(stream(content))) << content;
    EXPECT_ANY_THROW(reader_reading(stream(content))) << content;
  }
}

}  // namespace
}  // namespace orvelle::pdf_check
