#pragma once

#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvelle::pdf_check {

// One operand of a content stream operator, with no more of it than the scan
// looks at.
struct Operand {
  enum class Kind { Name, Integer, String, Dictionary, Other };
  Kind kind = Kind::Other;
  std::string name;                     // a name as qpdf spells it ("/Artifact")
  long long integer = 0;                // an integer
  std::string text;                     // a string inside a dictionary, as its bytes
  std::optional<long long> content_id;  // a dictionary's MCID, when it is an integer
  std::optional<std::string> language;  // a dictionary's Lang, as UTF-8, when it is a string
};

// Reads the operators of content streams token by token with qpdf's
// tokenizer, taking each operand as qpdf's content parser would take it but
// building no objects: a page's text is mostly arrays of strings that no check
// reads.
class ContentReader {
 public:
  // `content`: the decoded bytes of a content stream, or of streams joined
  // (decode_content).
  explicit ContentReader(const std::string& content);

  // Moves to the next operator; false at the end of the content.
  bool next_operator();
  const std::string& op() const { return op_; }
  const std::vector<Operand>& operands() const { return operands_; }

 private:
  QPDFTokenizer::Token next_token();
  void read_inline_image();
  bool read_composite(bool dictionary);

  std::shared_ptr<InputSource> input_;
  QPDFTokenizer tokenizer_;
  std::string op_;
  std::vector<Operand> operands_;
  std::vector<bool> open_;           // the arrays (false) and dictionaries (true) being read, outermost first
  std::vector<Operand> dict_items_;  // the items of the outermost dictionary being read
};

}  // namespace orvelle::pdf_check
