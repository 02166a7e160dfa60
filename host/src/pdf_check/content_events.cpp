/*
 * Turns decoded content-stream bytes into the compact event list that the checks replay.
 * ContentReader yields each operator with its operands, kind_of keeps only the listed operators,
 * and EventWriter records each one as an event whose detail is an index, a mode or a count.
 * Marked-content starts and resource names go into side tables, and a map keeps each name stored
 * only once. The byte count is set after the writer hands its events over.
 */
#include "pdf_check/content_events.hpp"

#include <map>
#include <string_view>
#include <utility>

#include "pdf_check/content_reader.hpp"

namespace orvelle::pdf_check {
namespace {

using Kind = ContentEvent::Kind;

// The operators the checks look at, and what each one is.
constexpr std::pair<std::string_view, Kind> kOperators[] = {
    {"BMC", Kind::BeginMarked},
    {"BDC", Kind::BeginMarked},
    {"EMC", Kind::EndMarked},
    {"Tf", Kind::SetFont},
    {"Tr", Kind::SetRenderMode},
    {"q", Kind::Save},
    {"Q", Kind::Restore},
    {"Do", Kind::DrawXObject},
    {"Tj", Kind::ShowText},
    {"TJ", Kind::ShowText},
    {"'", Kind::ShowText},
    {"\"", Kind::ShowText},
    {"S", Kind::Paint},
    {"s", Kind::Paint},
    {"f", Kind::Paint},
    {"F", Kind::Paint},
    {"f*", Kind::Paint},
    {"B", Kind::Paint},
    {"B*", Kind::Paint},
    {"b", Kind::Paint},
    {"b*", Kind::Paint},
    {"sh", Kind::Paint},
    {"EI", Kind::PaintInlineImage},
};

// A linear scan of the table; an operator not in it gives nothing, and the caller drops it.
std::optional<Kind> kind_of(std::string_view op) {
  for (const auto& [name, kind] : kOperators) {
    if (name == op) return kind;
  }
  return std::nullopt;
}

bool is_name_at(const std::vector<Operand>& operands, std::size_t index) {
  return operands.size() > index && operands[index].kind == Operand::Kind::Name;
}

class EventWriter {
 public:
  void add(Kind kind, const std::vector<Operand>& operands) {
    switch (kind) {
      case Kind::BeginMarked:
        // The detail is the index the mark is about to get, read before push_back: the first BMC
        // or BDC gets 0.
        push(kind, static_cast<long long>(events_.marks.size()));
        events_.marks.push_back(start_of(operands));
        return;
      case Kind::SetFont:
      case Kind::DrawXObject:
        // Without a name operand, no event is recorded.
        if (is_name_at(operands, 0)) push(kind, name_place(operands[0].name));
        return;
      case Kind::SetRenderMode:
        if (!operands.empty() && operands[0].kind == Operand::Kind::Integer) push(kind, operands[0].integer);
        return;
      case Kind::ShowText:
      case Kind::Paint:
      case Kind::PaintInlineImage:
        // A run of the same painting is one event: nothing between them
        // changes what they are to the checks.
        if (!events_.events.empty() && events_.events.back().kind == kind) {
          // For example, Tj Tj S TJ gives ShowText with detail 2, Paint 1, then ShowText 1.
          ++events_.events.back().detail;
        } else {
          push(kind, 1);
        }
        return;
      case Kind::EndMarked:
      case Kind::Save:
      case Kind::Restore:
        push(kind, 0);
        return;
    }
  }

  ContentEvents take() { return std::move(events_); }

 private:
  void push(Kind kind, long long detail) { events_.events.push_back({kind, detail}); }

  long long name_place(const std::string& name) {
    // emplace adds only a name not seen before, mapped to the index it will have in names; a
    // repeated name returns its first index, so /F1, /F2, /F1 give 0, 1, 0.
    const auto [found, added] = places_.emplace(name, events_.names.size());
    if (added) events_.names.push_back(name);
    return static_cast<long long>(found->second);
  }

  static MarkedContentStart start_of(const std::vector<Operand>& operands) {
    MarkedContentStart start;
    if (is_name_at(operands, 0)) start.tag = operands[0].name;
    // With one operand (BMC, or a BDC missing its property list) only the tag is known.
    if (operands.size() < 2) return start;
    if (is_name_at(operands, 1)) {
      start.properties_name = operands[1].name;
    } else {
      // A second operand that is not a name is taken as an inline property list, and its id and
      // language are used as the reader parsed them.
      start.content_id = operands[1].content_id;
      start.language = operands[1].language;
    }
    return start;
  }

  ContentEvents events_;
  std::map<std::string, std::size_t> places_;
};

}  // namespace

ContentEvents read_content_events(const std::string& content) {
  ContentReader reader(content);
  EventWriter writer;
  while (reader.next_operator()) {
    if (const auto kind = kind_of(reader.op())) writer.add(*kind, reader.operands());
  }
  auto events = writer.take();
  events.bytes = content.size();
  return events;
}

}  // namespace orvelle::pdf_check
