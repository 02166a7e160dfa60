#include "pdf_check/content_reader.hpp"

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QUtil.hh>

#include <string_view>

namespace orvelle::pdf_check {
namespace {

using Token = QPDFTokenizer::Token;

// qpdf's content parser gives up on an array or dictionary (it becomes one
// null operand and reading goes on after the token where it gave up) when it
// nests deeper than this, or after a run of more bad tokens than this, where
// more good tokens than kForgivingRun in a row end a run.
constexpr std::size_t kMaxNesting = 500;
constexpr int kMaxBadRun = 5;
constexpr int kForgivingRun = 3;

// An integer beyond 64 bits makes qpdf's reading of the content throw, and so
// the file counts as damaged, as it does when qpdf builds the objects.
// Strings are kept only where asked (a dictionary's values): a page's text is
// mostly strings that no check reads.
Operand operand_of(const Token& token, bool keep_strings) {
  Operand operand;
  if (token.getType() == QPDFTokenizer::tt_string && keep_strings) {
    operand.kind = Operand::Kind::String;
    operand.text = token.getValue();
  } else if (token.getType() == QPDFTokenizer::tt_name) {
    operand.kind = Operand::Kind::Name;
    operand.name = token.getValue();
  } else if (token.getType() == QPDFTokenizer::tt_integer) {
    operand.kind = Operand::Kind::Integer;
    operand.integer = QUtil::string_to_ll(token.getValue().c_str());
  }
  return operand;
}

bool is_stray(QPDFTokenizer::token_type_e type) {
  return type == QPDFTokenizer::tt_bad || type == QPDFTokenizer::tt_brace_open ||
         type == QPDFTokenizer::tt_brace_close || type == QPDFTokenizer::tt_array_close ||
         type == QPDFTokenizer::tt_dict_close;
}

// The value that a dictionary's items give `key`, paired as qpdf pairs them:
// a name is a key and the item after it its value; any other item where a
// key belongs is the value of a made-up key. The last pair wins; nothing when
// it has no value.
const Operand* value_of(const std::vector<Operand>& items, std::string_view key) {
  const Operand* value = nullptr;
  for (std::size_t at = 0; at < items.size(); ++at) {
    const bool is_name = items[at].kind == Operand::Kind::Name;
    const bool names_key = is_name && items[at].name == key;
    if (is_name) ++at;
    if (names_key) value = at < items.size() ? &items[at] : nullptr;
  }
  return value;
}

}  // namespace

ContentReader::ContentReader(const std::string& content)
    : input_(std::make_shared<BufferInputSource>("content", content)) {
  tokenizer_.allowEOF();
}

bool ContentReader::next_operator() {
  const bool image_follows = op_ == "ID";
  operands_.clear();
  op_.clear();
  if (image_follows) read_inline_image();
  for (;;) {
    const auto token = next_token();
    switch (token.getType()) {
      case QPDFTokenizer::tt_eof:
        return false;
      case QPDFTokenizer::tt_word:
        op_ = token.getValue();
        return true;
      case QPDFTokenizer::tt_array_open:
      case QPDFTokenizer::tt_dict_open:
        if (!read_composite(token.getType() == QPDFTokenizer::tt_dict_open)) return false;
        break;
      default:
        operands_.push_back(operand_of(token, false));
    }
  }
}

Token ContentReader::next_token() { return tokenizer_.readToken(input_, "content", true); }

// After ID comes one white-space character, then the image's data up to EI;
// when the content ends first there is no image.
void ContentReader::read_inline_image() {
  char space = 0;
  input_->read(&space, 1);
  tokenizer_.expectInlineImage(input_);
  if (next_token().getType() != QPDFTokenizer::tt_bad) operands_.emplace_back();
}

// An array or dictionary whose opening token was just read, as qpdf's content
// parser reads it: operators inside are items, a closing token that does not
// match is a null item. False when the content ends inside it.
bool ContentReader::read_composite(bool dictionary) {
  open_.assign(1, dictionary);
  dict_items_.clear();
  int bad_run = 0;
  int good_run = 1;  // the opening token
  for (;;) {
    const auto token = next_token();
    const auto type = token.getType();
    if (type == QPDFTokenizer::tt_eof) return false;
    const bool opens = type == QPDFTokenizer::tt_array_open || type == QPDFTokenizer::tt_dict_open;
    const bool closes = (type == QPDFTokenizer::tt_array_close && !open_.back()) ||
                        (type == QPDFTokenizer::tt_dict_close && open_.back());
    const bool bad = !closes && is_stray(type);
    if (bad) {
      ++bad_run;
      good_run = 0;
    } else if (++good_run > kForgivingRun) {
      bad_run = 0;
    }
    if ((opens && open_.size() >= kMaxNesting) || bad_run > kMaxBadRun) {
      operands_.emplace_back();
      return true;
    }
    const bool in_outermost_dictionary = dictionary && open_.size() == 1;
    if (opens) {
      open_.push_back(type == QPDFTokenizer::tt_dict_open);
    } else if (closes) {
      open_.pop_back();
      if (open_.empty()) break;
      if (dictionary && open_.size() == 1) dict_items_.emplace_back();
    } else {
      auto item = operand_of(token, in_outermost_dictionary);
      if (in_outermost_dictionary) dict_items_.push_back(std::move(item));
    }
  }
  Operand composite;
  if (dictionary) {
    composite.kind = Operand::Kind::Dictionary;
    const auto* id = value_of(dict_items_, "/MCID");
    if (id && id->kind == Operand::Kind::Integer) composite.content_id = id->integer;
    const auto* language = value_of(dict_items_, "/Lang");
    if (language && language->kind == Operand::Kind::String) {
      composite.language = QPDFObjectHandle::newString(language->text).getUTF8Value();
    }
  }
  operands_.push_back(std::move(composite));
  return true;
}

}  // namespace orvelle::pdf_check
