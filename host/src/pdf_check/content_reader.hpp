#pragma once

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvelle::pdf_check {

// One operand of a content stream operator, with no more of it than the scan
// looks at.
struct Operand {
  enum class Kind { Name, Integer, Dictionary, Other };
  Kind kind = Kind::Other;
  std::string name;                     // a name as qpdf spells it ("/Artifact")
  long long integer = 0;                // an integer
  std::optional<long long> content_id;  // a dictionary's MCID, when it is an integer
};

// Reads the operators of content streams token by token with qpdf's
// tokenizer, taking each operand as qpdf's content parser would take it but
// building no objects: a page's text is mostly arrays of strings that no check
// reads.
class ContentReader {
 public:
  // `contents`: a stream, or an array of streams read as one, as qpdf joins
  // them. Throws as qpdf's content parser does when a stream cannot be decoded.
  explicit ContentReader(QPDFObjectHandle contents);

  // Moves to the next operator; false at the end of the content.
  bool next_operator();
  const std::string& op() const { return op_; }
  const std::vector<Operand>& operands() const { return operands_; }

 private:
  QPDFTokenizer::Token next_token();
  void read_inline_image();
  bool read_composite(bool dictionary);

  std::shared_ptr<Buffer> data_;
  std::shared_ptr<InputSource> input_;
  QPDFTokenizer tokenizer_;
  std::string op_;
  std::vector<Operand> operands_;
  std::vector<bool> open_;           // the arrays (false) and dictionaries (true) being read, outermost first
  std::vector<Operand> dict_items_;  // the items of the outermost dictionary being read
};

}  // namespace orvelle::pdf_check
